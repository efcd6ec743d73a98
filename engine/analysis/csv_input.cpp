/*
 * Turns comma-separated text into a DataTable of raw scores, a square correlation matrix or a list
 * of numbers. ReadLines cuts the text into numbered non-blank lines, and SplitCells cuts each line
 * into trimmed, unquoted cells. The two table parsers then check row widths and turn every cell
 * into a double through CellValue, which throws InputError naming the line and column of a missing
 * or non-numeric cell. ParseNumber is the one number test throughout, and it also decides whether
 * a first row is a header.
 */
#include "analysis/csv_input.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <locale>
#include <sstream>

#include "analysis/input_error.h"

namespace velmora::analysis {
namespace {

// A line of the file with its number (from 1) and its cells.
struct CsvLine {
  int number = 0;
  std::vector<std::string> cells;
};

std::string_view Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  // Keeps the text from the first to the last character that is not a space or tab: in "  ab "
  // first is 2 and last is 3, giving "ab". All-blank text gives an empty view.
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Splits one line at commas outside double quotes; "" inside quotes is a quote.
std::vector<std::string> SplitCells(std::string_view line, int lineNumber) {
  // Starts with one empty cell, so every result has at least one cell and each comma adds one
  // more: "a,,b" gives three cells, and an empty line gives one empty cell.
  std::vector<std::string> cells(1);
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c != '"') {
        cells.back() += c;
      } else if (i + 1 < line.size() && line[i + 1] == '"') {
        cells.back() += '"';
        ++i;
      } else {
        quoted = false;
      }
    } else if (c == '"') {
      // A quote opens quoting even in mid-cell, and the text before and after the quoted part
      // joins the same cell: ab"c,d"e becomes the one cell abc,de.
      quoted = true;
    } else if (c == ',') {
      cells.emplace_back();
    } else {
      cells.back() += c;
    }
  }
  // Each line is split on its own, so a quote cannot span lines, and a quote still open at the
  // line end is an error.
  if (quoted) throw InputError("line " + std::to_string(lineNumber) + ": a quoted cell is not closed");
  // Trimming comes after unquoting, so spaces just inside quotes are dropped too.
  for (std::string& cell : cells) cell = std::string(Trimmed(cell));
  return cells;
}

std::vector<CsvLine> ReadLines(std::string_view text) {
  std::vector<CsvLine> lines;
  int number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    ++number;
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (number == 1 && line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);  // UTF-8 byte order mark
    if (Trimmed(line).empty()) continue;
    lines.push_back({number, SplitCells(line, number)});
  }
  return lines;
}

bool IsMissing(std::string_view cell) {
  // Compared exactly against the trimmed cell, so case matters: "nan" and "NAN" are listed, but
  // "na" is not.
  static constexpr std::string_view kMissing[] = {"", "NA", "N/A", "NaN", "nan", "NAN", ".", "?"};
  return std::find(std::begin(kMissing), std::end(kMissing), cell) != std::end(kMissing);
}

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

std::string CellPlace(int line, int column, const std::vector<std::string>& names) {
  // Columns arrive counted from 0 and are shown counted from 1. The name is added only when the
  // names reach that column and the name is not empty.
  std::string place = "line " + std::to_string(line) + ", column " + std::to_string(column + 1);
  if (static_cast<std::size_t>(column) < names.size() && !names[static_cast<std::size_t>(column)].empty()) {
    place += " (" + Quoted(names[static_cast<std::size_t>(column)]) + ")";
  }
  return place;
}

double CellValue(const std::string& cell, int line, int column, const std::vector<std::string>& names) {
  double value = 0.0;
  if (IsMissing(cell)) throw InputError("missing value at " + CellPlace(line, column, names));
  if (!ParseNumber(cell, value)) {
    throw InputError("not a number: " + Quoted(cell) + " at " + CellPlace(line, column, names));
  }
  return value;
}

void CheckWidth(const CsvLine& line, std::size_t width) {
  if (line.cells.size() != width) {
    throw InputError("ragged row: line " + std::to_string(line.number) + " has " +
                     std::to_string(line.cells.size()) + " cells where the first row has " + std::to_string(width));
  }
}

bool AllNumbers(const std::vector<std::string>& cells, std::size_t from) {
  double value = 0.0;
  return std::all_of(cells.begin() + static_cast<std::ptrdiff_t>(from), cells.end(),
                     [&](const std::string& cell) { return ParseNumber(cell, value); });
}

}  // namespace

bool ParseNumber(std::string_view text, double& value) {
  text = Trimmed(text);
  // One leading plus is dropped because from_chars does not accept it; "++1" or a lone "+" is
  // rejected.
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty() || text.starts_with('+')) return false;
#if defined(__cpp_lib_to_chars)
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be consumed. Out-of-range values fail with an error code, and isfinite
  // turns away the infinity and NaN forms that from_chars accepts.
  return error == std::errc() && end == text.data() + text.size() && std::isfinite(value);
#else
  // Standard libraries without from_chars for doubles: a stream in the
  // classic locale, which reads the same forms.
  if (text.find_first_not_of("0123456789.eE-+") != std::string_view::npos) return false;
  std::istringstream in{std::string(text)};
  in.imbue(std::locale::classic());
  in >> value;
  return in && in.peek() == std::char_traits<char>::eof() && std::isfinite(value);
#endif
}

DataTable ParseDataCsv(std::string_view text) {
  const std::vector<CsvLine> lines = ReadLines(text);
  if (lines.empty()) throw InputError("the file is empty");
  DataTable table;
  table.names = lines.front().cells;
  // A header needs only one cell that is not a number; a first row made only of numbers is
  // rejected rather than read as data.
  if (AllNumbers(table.names, 0)) {
    throw InputError("line " + std::to_string(lines.front().number) +
                     " should be a header row of variable names but holds only numbers");
  }
  for (std::size_t i = 1; i < lines.size(); ++i) {
    CheckWidth(lines[i], table.names.size());
    for (std::size_t c = 0; c < lines[i].cells.size(); ++c) {
      table.values.push_back(CellValue(lines[i].cells[c], lines[i].number, static_cast<int>(c), table.names));
    }
    ++table.rows;
  }
  return table;
}

SquareMatrix ParseCorrelationCsv(std::string_view text) {
  std::vector<CsvLine> lines = ReadLines(text);
  std::vector<std::string> names;
  if (!lines.empty() && !AllNumbers(lines.front().cells, 0)) {
    names = lines.front().cells;
    lines.erase(lines.begin());
  }
  if (lines.empty()) throw InputError("the file holds no rows of numbers");
  // A first column of names: every row starts with a cell that is no number.
  double ignored = 0.0;
  // cells.front() always exists, because SplitCells gives at least one cell. One row starting with
  // a missing marker such as NA makes the whole matrix unlabelled.
  const bool labelled = std::all_of(lines.begin(), lines.end(), [&](const CsvLine& line) {
    return !ParseNumber(line.cells.front(), ignored) && !IsMissing(line.cells.front());
  });
  const std::size_t skip = labelled ? 1 : 0;
  const std::size_t width = lines.front().cells.size();
  for (const CsvLine& line : lines) CheckWidth(line, width);
  // Drops a name that stands over the label column: with rows of 4 cells and labels, a header of 4
  // names loses its first and keeps 3.
  if (names.size() == width && skip == 1) names.erase(names.begin());
  if (!names.empty() && names.size() != width - skip) {
    throw InputError("ragged row: the header row has " + std::to_string(names.size()) + " names for " +
                     std::to_string(width - skip) + " columns of numbers");
  }
  const std::size_t size = width - skip;
  if (lines.size() != size) {
    throw InputError("the correlation matrix is not square: " + std::to_string(lines.size()) + " rows of " +
                     std::to_string(size) + " values");
  }
  SquareMatrix matrix(static_cast<int>(size));
  for (std::size_t r = 0; r < size; ++r) {
    for (std::size_t c = 0; c < size; ++c) {
      matrix(static_cast<int>(r), static_cast<int>(c)) =
          CellValue(lines[r].cells[c + skip], lines[r].number, static_cast<int>(c), names);
    }
  }
  return matrix;
}

std::vector<double> ParseNumberList(std::string_view text) {
  std::vector<double> numbers;
  std::size_t position = 0;
  for (int item = 1;; ++item) {
    const std::size_t comma = text.find(',', position);
    // With no comma left, substr with npos takes the rest. An empty text or a trailing comma
    // leaves an empty piece, which fails ParseNumber and throws.
    const std::string_view piece = text.substr(position, comma == std::string_view::npos ? comma : comma - position);
    double value = 0.0;
    if (!ParseNumber(piece, value)) {
      throw InputError("eigenvalue " + std::to_string(item) + " is not a number: " + Quoted(Trimmed(piece)));
    }
    numbers.push_back(value);
    if (comma == std::string_view::npos) return numbers;
    position = comma + 1;
  }
}

}  // namespace velmora::analysis
