/*
 * Reads a delimited text table in two passes over the same pieces of text. The first pass,
 * ShapeCounter, keeps no values and counts header cells, columns and non-blank rows, enforcing the
 * row, column and cell limits before any number is allocated; Read then sizes a ColumnTable to
 * that shape. The second pass, ValueFiller, fills in the names and values, and refuses the input
 * as changed whenever it meets a record the first pass did not count. Scan drives both passes,
 * stripping a leading UTF-8 byte-order mark and feeding a RecordScanner with the detected
 * delimiter.
 */
#include "analysis/input/text_table.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "analysis/base/input_error.h"
#include "analysis/base/numbers.h"
#include "analysis/input/file_pieces.h"
#include "engine/number_forms.h"

namespace velmora::input {
namespace {

using Pieces = std::function<void(const std::function<void(std::string_view)>&)>;

// The dialect is detected from at most the first 64 << 10 = 65,536 bytes.
constexpr std::size_t kDialectSampleBytes = std::size_t{64} << 10;
constexpr std::size_t kShownTextLength = 40;
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// Rows, columns and where the columns were set, from a first pass that
// keeps no values.
struct Shape {
  std::size_t headerCells = 0;
  std::size_t columns = 0;
  std::size_t rows = 0;
  bool unnamedRowNames = false;  // the header has one cell fewer than the rows
};

class ShapeCounter : public RecordHandler {
 public:
  explicit ShapeCounter(const TextTableOptions& options) : options_(options) {}
  Shape shape;

  // Remembers whether any cell of the current record held text; EndRecord reads and resets it to
  // tell blank records apart.
  void Cell(std::string_view text, CellPlace) override { filled_ = filled_ || !text.empty(); }

  void EndRecord(std::size_t line, std::size_t cells) override {
    const bool blank = !filled_;
    filled_ = false;
    if (cells > kMostColumns) {
      throw analysis::InputError("line " + std::to_string(line) + " has " + WithThousands(cells) +
                                 " cells; at most " + WithThousands(kMostColumns) + " columns are read");
    }
    // With a header, the first record is taken as the header whatever it holds, even when blank,
    // and it sets the width provisionally.
    if (options_.header && !headerSeen_) {
      headerSeen_ = true;
      shape.headerCells = shape.columns = cells;
      headerLine_ = line;
      return;
    }
    if (blank) return;
    // The first data record may still change the width, when the header turns out one cell short.
    if (shape.rows == 0) FirstRow(line, cells);
    if (cells != shape.columns) {
      throw analysis::InputError("ragged row: line " + std::to_string(line) + " has " +
                                 std::to_string(cells) + (cells == 1 ? " cell" : " cells") + " where line " +
                                 std::to_string(widthLine_) + " has " + std::to_string(shape.columns));
    }
    if (++shape.rows > kMostRows) {
      throw analysis::InputError("line " + std::to_string(line) + " holds row " + WithThousands(shape.rows) +
                                 ": at most " + WithThousands(kMostRows) + " rows (subjects) are read");
    }
    // Checked after the row is counted, so the product includes the row being read: with mostCells
    // 1,000 and 10 columns, row 101 throws.
    if (shape.rows * shape.columns > options_.mostCells) {
      throw analysis::InputError("line " + std::to_string(line) + " brings the cells beyond " +
                                 WithThousands(options_.mostCells) + ", the most numbers held at once" +
                                 (options_.cellLimit.empty() ? "" : " (" + options_.cellLimit + ")"));
    }
  }

 private:
  // Sets the width the rows must match and the line a ragged-row message cites. With a header, a
  // first row exactly one cell wider marks unnamed row names and becomes the width; any other
  // width keeps the header's and fails the check that follows.
  void FirstRow(std::size_t line, std::size_t cells) {
    widthLine_ = headerSeen_ ? headerLine_ : line;
    if (!headerSeen_) {
      shape.columns = cells;
    } else if (cells == shape.headerCells + 1) {
      shape.unnamedRowNames = true;
      shape.columns = cells;
      widthLine_ = line;
    }
  }

  const TextTableOptions& options_;
  bool filled_ = false;
  bool headerSeen_ = false;
  std::size_t headerLine_ = 0;
  std::size_t widthLine_ = 0;
};

// Quotes at most 40 characters of a cell for messages, ending in ...' when the cell is longer.
std::string Shown(std::string_view text) {
  std::string shown(1, '\'');
  shown.append(text.substr(0, kShownTextLength));
  return shown.append(text.size() > kShownTextLength ? "...'" : "'");
}

class ValueFiller : public RecordHandler {
 public:
  ValueFiller(ColumnTable& table, const Shape& shape, const TextTableOptions& options, bool decimalComma)
      : table_(table),
        shape_(shape),
        options_(options),
        decimalComma_(decimalComma),
        header_(options.header) {}

  void Cell(std::string_view text, CellPlace place) override {
    if (header_) {
      names_.emplace_back(text);
      return;
    }
    const std::size_t c = place.column - 1;
    // A filled cell beyond the counted rows or columns belongs to a record the first pass did not
    // see, so the file is refused as changed.
    if (row_ >= shape_.rows || c >= table_.columns.size()) {
      if (text.empty()) return;  // a record of empty cells, skipped as blank whatever its width
      InputFile::RefuseChanged();
    }
    filled_ = filled_ || !text.empty();
    Column& column = table_.columns[c];
    column.values[row_] = Value(text, column, place);
  }

  void EndRecord(std::size_t line, std::size_t cells) override {
    if (header_) {
      header_ = false;
      if (cells != shape_.headerCells) InputFile::RefuseChanged();
      CheckNames(line);
      // An empty name goes in front, so the header's names shift past the row-name column.
      if (shape_.unnamedRowNames) names_.insert(names_.begin(), std::string());
      for (std::size_t c = 0; c < names_.size() && c < table_.columns.size(); ++c) {
        table_.columns[c].name = std::move(names_[c]);
      }
      return;
    }
    // The first pass found every filled record as wide as the table.
    if (filled_ && cells != shape_.columns) InputFile::RefuseChanged();
    // Only filled records advance row_, matching the blank records the first pass skipped.
    if (filled_) ++row_;
    filled_ = false;
  }

  // The second pass must find the rows the first one counted.
  void CheckComplete() const {
    if (row_ != shape_.rows) InputFile::RefuseChanged();
  }

 private:
  // A header of numbers alone is a row of data more likely than names.
  void CheckNames(std::size_t line) const {
    double ignored = 0.0;
    const auto number = [&](const std::string& name) { return ParseCell(name, decimalComma_, ignored); };
    // Throws when at least one name is a number and every name is empty or a number; a header of
    // only empty cells passes, since any_of finds no number.
    if (std::any_of(names_.begin(), names_.end(), number) &&
        std::all_of(names_.begin(), names_.end(),
                    [&](const std::string& n) { return n.empty() || number(n); })) {
      throw analysis::InputError(
          "line " + std::to_string(line) +
          " should be a header row of names but holds only numbers; give --no-header if the "
          "file has none");
    }
  }

  double Value(std::string_view text, Column& column, CellPlace place) const {
    double value = 0.0;
    const auto& markers = options_.missingMarkers;
    // Built-in and option markers become NaN before any parse, so "NA" never marks a column as
    // text.
    if (IsMissingMarker(text) || std::find(markers.begin(), markers.end(), text) != markers.end()) {
      return std::numeric_limits<double>::quiet_NaN();
    }
    if (ParseCell(text, decimalComma_, value)) return value;
    // Only the first text cell of a column is recorded with its place; the cell itself holds NaN.
    if (!column.text) column.firstText = Shown(text) + " at " + PlaceText(place);
    column.text = true;
    return std::numeric_limits<double>::quiet_NaN();
  }

  ColumnTable& table_;
  const Shape& shape_;
  const TextTableOptions& options_;
  bool decimalComma_;
  bool header_;
  bool filled_ = false;
  std::size_t row_ = 0;
  std::vector<std::string> names_;
};

void Scan(const Pieces& pieces, char delimiter, RecordHandler& handler) {
  RecordScanner scanner(delimiter, handler);
  bool first = true;
  pieces([&](std::string_view piece) {
    if (first && piece.starts_with(kUtf8Mark)) piece.remove_prefix(kUtf8Mark.size());
    first = false;
    scanner.Feed(piece);
  });
  scanner.Finish();
}

std::string Layout(const Shape& shape, bool header) {
  if (!header) return ", no header row (columns named V1 to V" + std::to_string(shape.columns) + ")";
  return shape.unnamedRowNames ? ", header row without a cell above the row names" : ", header row";
}

ColumnTable Read(const Pieces& pieces, std::string_view start, bool wholeFile,
                 const TextTableOptions& options, const std::function<void()>& betweenPasses = {}) {
  const Dialect dialect = DetectDialect(start, options.dialect, wholeFile);
  ShapeCounter counter(options);
  Scan(pieces, dialect.delimiter, counter);
  const Shape& shape = counter.shape;
  // No width means the first pass saw neither a header nor a data row.
  if (shape.columns == 0) throw analysis::InputError("the file is empty");
  if (shape.rows == 0) throw analysis::InputError("the file holds a header row and no rows of data");
  ColumnTable table;
  table.source = DescribeDialect(dialect) + Layout(shape, options.header);
  table.rows = shape.rows;
  table.columns.resize(shape.columns);
  for (std::size_t c = 0; c < shape.columns; ++c) {
    if (!options.header) table.columns[c].name = std::string(1, 'V').append(std::to_string(c + 1));
    table.columns[c].values.resize(shape.rows);
  }
  // Runs after the table is allocated and before any value is read.
  if (betweenPasses) betweenPasses();
  ValueFiller filler(table, shape, options, dialect.decimalComma);
  Scan(pieces, dialect.delimiter, filler);
  // Fewer rows than counted are refused here; extra rows are already refused in Cell.
  filler.CheckComplete();
  return table;
}

}  // namespace

// Reads a number in the dialect's decimal mark; with a decimal comma a point
// makes the cell text ("1.500" may be fifteen hundred written the German way).
bool ParseCell(std::string_view text, bool decimalComma, double& value) {
  if (!decimalComma) return analysis::ParseStrictNumber(text, value);
  if (text.find('.') != std::string_view::npos) return false;
  char pointed[64];  // longer cells are no numbers this program reads
  // Cells longer than the 64-byte buffer are refused before copying; no terminator is needed, as a
  // string_view of the same length is parsed.
  if (text.size() > sizeof pointed) return false;
  std::replace_copy(text.begin(), text.end(), pointed, ',', '.');
  return analysis::ParseStrictNumber(std::string_view(pointed, text.size()), value);
}

bool IsMissingMarker(std::string_view cell) {
  static constexpr std::string_view kMissing[] = {"", "NA", "N/A", "NaN", "nan", "NAN", ".", "?"};
  return std::find(std::begin(kMissing), std::end(kMissing), cell) != std::end(kMissing);
}

ColumnTable ReadTextTable(std::string_view text, const TextTableOptions& options) {
  // The whole text is one piece given to both passes, and wholeFile holds when it fits in the
  // dialect sample.
  return Read([&](const auto& piece) { piece(text); }, text.substr(0, kDialectSampleBytes),
              text.size() <= kDialectSampleBytes, options);
}

ColumnTable ReadTextTableFile(InputFile& file, const TextTableOptions& options,
                              const std::function<void()>& betweenPasses) {
  const std::string start = file.Start(kDialectSampleBytes);
  ColumnTable table = Read([&](const auto& piece) { file.ReadInPieces(piece); }, start,
                           file.size() <= kDialectSampleBytes, options, betweenPasses);
  // Runs after both passes, so a change during or between them refuses the table.
  file.CheckUnchanged();
  return table;
}

}  // namespace velmora::input
