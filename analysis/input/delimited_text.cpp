/*
 * Handles the text side of tables: working out the dialect, and splitting text into cells.
 * Detection splits a sample with each candidate delimiter through a RecordScanner and
 * SampleRecords, scores each split, and then counts the decimal marks, after refusing UTF-16.
 * RecordScanner is a four-state machine fed byte by byte. It keeps its state, any pending CR, the
 * line count and the cell count between calls to Feed, so pieces may split anywhere, even between
 * CR and LF. Finish must follow the last Feed to flush the final record.
 */
#include "analysis/input/delimited_text.h"

#include <algorithm>
#include <array>
#include <tuple>
#include <vector>

#include "analysis/base/input_error.h"
#include "analysis/base/numbers.h"

namespace velmora::input {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::array<char, 4> kDelimiters = {',', ';', '\t', '|'};
constexpr std::size_t kSampleRecords = 50;
constexpr std::size_t kUtf16SampleBytes = 512;

// A tab is treated as padding only when it is not the delimiter.
bool IsBlank(char c, char delimiter) {
  return c == ' ' || (c == '\t' && delimiter != '\t');
}

std::string_view DelimiterName(char delimiter) {
  switch (delimiter) {
    case ',':
      return "comma";
    case ';':
      return "semicolon";
    case '\t':
      return "tab";
    default:
      return "pipe";
  }
}

// The cells of the first records, as a candidate delimiter splits them.
class SampleRecords : public RecordHandler {
 public:
  std::vector<std::vector<std::string>> records;

  // Keeps at most kSampleRecords + 1 records. Later cells are dropped, but the scan still runs to
  // the end of the text.
  void Cell(std::string_view text, CellPlace) override {
    if (records.size() <= kSampleRecords) current_.emplace_back(text);
  }
  void EndRecord(std::size_t, std::size_t) override {
    if (records.size() <= kSampleRecords) records.push_back(std::move(current_));
    current_.clear();
  }

 private:
  std::vector<std::string> current_;
};

std::vector<std::vector<std::string>> Split(std::string_view text, char delimiter, bool wholeFile) {
  SampleRecords sample;
  RecordScanner scanner(delimiter, sample);
  // Errors are swallowed so the records read before a fault still count towards detection.
  try {
    scanner.Feed(text);
    scanner.Finish();
  } catch (const analysis::InputError&) {
    // A sample cut inside a quoted cell, or a fault the reader will name: judge the records before it.
  }
  // A lone record is kept even when it may be cut short, so that a one-line sample still gets a
  // score.
  if (!wholeFile && sample.records.size() > 1) sample.records.pop_back();  // may be cut short
  return sample.records;
}

// Whether `cell` is written as a number with the given decimal mark.
bool NumberWithMark(std::string_view cell, char mark) {
  if (cell.find(mark) == std::string_view::npos) return false;
  std::string text(cell);
  std::replace(text.begin(), text.end(), mark, '.');
  double ignored = 0.0;
  return analysis::ParseStrictNumber(text, ignored);
}

// Empty cells count as numeric so that missing values do not penalise a delimiter. Comma-decimal
// numbers count unless the comma is the delimiter being tried.
bool NumericOrEmpty(std::string_view cell, char delimiter) {
  double ignored = 0.0;
  return cell.empty() || analysis::ParseStrictNumber(cell, ignored) ||
         (delimiter != ',' && NumberWithMark(cell, ','));
}

// Every record has the same number of cells (2 or more); the header may have
// one fewer, as when row names have no header cell.
bool Consistent(const std::vector<std::vector<std::string>>& records) {
  if (records.empty()) return false;
  const std::size_t width = records.size() > 1 ? records[1].size() : records[0].size();
  if (width < 2) return false;
  if (records[0].size() != width && records[0].size() + 1 != width) return false;
  return std::all_of(records.begin() + 1, records.end(), [&](const auto& r) { return r.size() == width; });
}

// Record 0 is skipped as a possible header.
double NumericShare(const std::vector<std::vector<std::string>>& records, char delimiter) {
  std::size_t cells = 0;
  std::size_t numeric = 0;
  for (std::size_t r = 1; r < records.size(); ++r) {
    for (const std::string& cell : records[r]) {
      ++cells;
      numeric += NumericOrEmpty(cell, delimiter) ? 1 : 0;
    }
  }
  return cells == 0 ? 0.0 : static_cast<double>(numeric) / static_cast<double>(cells);
}

// The delimiter that splits the first records most like a table of
// numbers: the largest share of cells that read as numbers (the wrong
// delimiter leaves pieces such as "5;2" or whole lines), then the same number
// of cells (2 or more) in each record, then the most cells. A comma
// delimiter goes with a decimal comma where the cells are quoted.
char DetectDelimiter(std::string_view text, bool wholeFile) {
  char best = ',';
  std::tuple<double, bool, std::size_t> bestScore{-1.0, false, 0};
  for (const char delimiter : kDelimiters) {
    const auto records = Split(text, delimiter, wholeFile);
    if (records.empty()) continue;
    const std::tuple<double, bool, std::size_t> score{NumericShare(records, delimiter), Consistent(records),
                                                      records.back().size()};
    if (score > bestScore) {
      best = delimiter;
      bestScore = score;
    }
  }
  return best;
}

// A tie, including no numbers at all, keeps the decimal point.
bool DetectDecimalComma(std::string_view text, char delimiter, bool wholeFile) {
  if (delimiter == ',') return false;
  std::size_t comma = 0;
  std::size_t point = 0;
  for (const auto& record : Split(text, delimiter, wholeFile)) {
    for (const std::string& cell : record) {
      comma += NumberWithMark(cell, ',') ? 1 : 0;
      point += NumberWithMark(cell, '.') ? 1 : 0;
    }
  }
  return comma > point;
}

// UTF-16 without a byte order mark: text written in the first 256 code
// points has a NUL in every other byte, on one side of each pair only.
bool LooksLikeUtf16(std::string_view start) {
  const std::size_t pairs = std::min<std::size_t>(start.size(), kUtf16SampleBytes) / 2;
  std::array<std::size_t, 2> nuls{0, 0};
  for (std::size_t i = 0; i < pairs * 2; ++i) nuls[i % 2] += start[i] == '\0' ? 1 : 0;
  const auto most = std::max(nuls[0], nuls[1]);
  const auto least = std::min(nuls[0], nuls[1]);
  return pairs >= 2 && most * 2 >= pairs && least * 20 <= pairs;
}

// With no line end in the sample the result is "LF". A CR as the sample's last byte reads as "CR".
std::string_view FirstLineEnd(std::string_view text) {
  const std::size_t end = text.find_first_of("\r\n");
  if (end == std::string_view::npos || text[end] == '\n') return "LF";
  return end + 1 < text.size() && text[end + 1] == '\n' ? "CR LF" : "CR";
}

}  // namespace

// When the delimiter and decimal mark were both given, or both detected, they share a single
// phrase.
std::string DescribeDialect(const Dialect& dialect) {
  std::string text = std::string(DelimiterName(dialect.delimiter)) + "-separated text, decimal " +
                     (dialect.decimalComma ? "comma" : "point") + ", " + std::string(dialect.lineEnds) +
                     " line ends";
  if (dialect.byteOrderMark) text += ", UTF-8 byte order mark";
  if (dialect.delimiterGiven == dialect.decimalGiven) {
    return text + ", delimiter and decimal mark " + (dialect.delimiterGiven ? "given" : "detected");
  }
  return text + ", delimiter " + (dialect.delimiterGiven ? "given" : "detected") + ", decimal mark " +
         (dialect.decimalGiven ? "given" : "detected");
}

Dialect DetectDialect(std::string_view start, const DialectChoice& choice, bool wholeFile) {
  // The UTF-16 check comes first because its byte order marks and NUL bytes would otherwise be
  // split as text.
  if (start.starts_with("\xFF\xFE") || start.starts_with("\xFE\xFF") || LooksLikeUtf16(start)) {
    throw analysis::InputError(
        "the file is UTF-16 text, which is not read; save it as UTF-8 text (in a spreadsheet, Save As "
        "\"CSV UTF-8\"; in a text editor, choose the encoding UTF-8)");
  }
  // Only a contradiction the user forces is refused. Detection never picks a decimal comma when
  // the comma is the delimiter.
  if (choice.delimiter == ',' && choice.decimalComma == true) {
    throw analysis::InputError("the comma cannot be both the cell delimiter and the decimal mark");
  }
  Dialect dialect;
  dialect.byteOrderMark = start.starts_with(kUtf8Mark);
  // Only the local view loses the byte order mark. The caller removes it from its own text, as
  // byteOrderMark tells it to.
  if (dialect.byteOrderMark) start.remove_prefix(kUtf8Mark.size());
  dialect.lineEnds = FirstLineEnd(start);
  dialect.delimiterGiven = choice.delimiter.has_value();
  dialect.delimiter = choice.delimiter.value_or(0);
  if (!dialect.delimiterGiven) dialect.delimiter = DetectDelimiter(start, wholeFile);
  dialect.decimalGiven = choice.decimalComma.has_value();
  dialect.decimalComma =
      dialect.decimalGiven ? *choice.decimalComma : DetectDecimalComma(start, dialect.delimiter, wholeFile);
  return dialect;
}

std::string PlaceText(CellPlace place) {
  return "line " + std::to_string(place.line) + ", column " + std::to_string(place.column);
}

void RecordScanner::Feed(std::string_view piece) {
  for (const char c : piece) {
    // A CR ended the previous byte, possibly in an earlier piece. An LF right after it completes
    // the same line end.
    if (pendingCr_) {
      pendingCr_ = false;
      if (c == '\n') {  // the LF of a CR LF: no new line
        // Inside quotes the CR is already in the cell, so the LF joins it without counting a
        // second line.
        if (state_ == State::Quoted) cell_ += c;
        continue;
      }
    }
    if (c == '\0') {
      throw analysis::InputError("a NUL byte at line " + std::to_string(line_) +
                                 ": this is not a text table");
    }
    switch (state_) {
      case State::CellStart:
        if (cells_ == 0) recordLine_ = line_;
        cellPlace_ = {line_, cells_ + 1};
        if (c == '"') {
          state_ = State::Quoted;
          quoted_ = true;
        } else if (c == delimiter_) {
          EndCell();
        } else if (c == '\n' || c == '\r') {
          if (cells_ > 0) EndCell();
          EndRecord();
          LineBreak(c);
        } else if (!IsBlank(c, delimiter_)) {
          state_ = State::Unquoted;
          cell_ += c;
        }
        break;
      case State::Unquoted:
        if (c == delimiter_) {
          EndCell();
        } else if (c == '\n' || c == '\r') {
          EndCell();
          EndRecord();
          LineBreak(c);
        } else {
          cell_ += c;
        }
        break;
      case State::Quoted:
        if (c == '"') {
          state_ = State::QuoteInQuoted;
        } else {
          cell_ += c;
          // Line breaks inside quotes still advance the line count, so the places of later cells
          // stay right.
          if (c == '\n' || c == '\r') LineBreak(c);
        }
        break;
      case State::QuoteInQuoted:
        // A doubled quote stands for one quote inside the cell. Blanks after the closing quote are
        // ignored, but any other byte is refused.
        if (c == '"') {
          cell_ += '"';
          state_ = State::Quoted;
        } else if (c == delimiter_) {
          EndCell();
        } else if (c == '\n' || c == '\r') {
          EndCell();
          EndRecord();
          LineBreak(c);
        } else if (!IsBlank(c, delimiter_)) {
          throw analysis::InputError(PlaceText(cellPlace_) +
                                     ": text after the closing quote of a quoted cell");
        }
        break;
    }
  }
}

// Flushes a last record that has no line end. Text that ends just after a delimiter yields an
// empty last cell, and an open QuoteInQuoted state closes normally.
void RecordScanner::Finish() {
  if (state_ == State::Quoted) {
    throw analysis::InputError(PlaceText(cellPlace_) + ": a quoted cell is never closed");
  }
  if (state_ != State::CellStart || cells_ > 0) {
    EndCell();
    EndRecord();
  }
}

void RecordScanner::LineBreak(char c) {
  ++line_;
  pendingCr_ = c == '\r';
}

// Leading blanks never enter an unquoted cell, so only trailing ones are trimmed. Quoted cells
// keep every blank they hold.
void RecordScanner::EndCell() {
  std::string_view text = cell_;
  if (!quoted_) {
    while (!text.empty() && IsBlank(text.back(), delimiter_)) text.remove_suffix(1);
  }
  handler_.Cell(text, cellPlace_);
  cell_.clear();
  quoted_ = false;
  ++cells_;
  state_ = State::CellStart;
  cellPlace_ = {line_, cells_ + 1};
}

// Resets the cell count so the next record numbers its columns from 1.
void RecordScanner::EndRecord() {
  if (cells_ > 0) handler_.EndRecord(recordLine_, cells_);
  cells_ = 0;
  state_ = State::CellStart;
}

}  // namespace velmora::input
