/*
 * Reads a delimited correlation matrix and tells how it was written. The dialect is detected over
 * the whole text, a RecordScanner hands every cell with its place to a RecordCollector, and the
 * records are then read as a matrix. A first row of labels with no numbers becomes the names, and
 * a first column of labels becomes the names when every row starts with one. ShapeOf settles
 * whether the matrix is full or a triangle and refuses any cell out of place. Only then are the
 * expected cells parsed, and a triangle is mirrored into the other half.
 */
#include "analysis/input/correlation_file.h"

#include <algorithm>

#include "analysis/base/input_error.h"
#include "analysis/base/numbers.h"
#include "analysis/input/text_table.h"

namespace velmora::input {
namespace {

using analysis::InputError;

struct Cell {
  std::string text;
  CellPlace place;
};
using Record = std::vector<Cell>;

enum class Shape { Full, Lower, Upper };

class RecordCollector : public RecordHandler {
 public:
  std::vector<Record> records;

  // The check runs on the cells already collected, before this one is added, so the refusal names
  // the place of the cell that would overflow. The limit allows one extra cell for a column of
  // names.
  void Cell(std::string_view text, CellPlace place) override {
    // A header, a column of names and the matrix: anything wider cannot be analysed.
    if (current_.size() > kMostMatrixVariables + 1) {
      throw InputError(PlaceText(place) + ": more cells than a matrix of " +
                       std::to_string(kMostMatrixVariables) + " variables (the most analysed) has");
    }
    current_.push_back({std::string(text), place});
  }
  // Counts the records already kept, which allows a header row on top of the rows of the matrix.
  void EndRecord(std::size_t line, std::size_t) override {
    if (records.size() > kMostMatrixVariables + 1) {
      throw InputError("line " + std::to_string(line) + ": more rows than a matrix of " +
                       std::to_string(kMostMatrixVariables) + " variables (the most analysed) has");
    }
    // Moving leaves current_ valid but unspecified, so clear() is needed to start the next record
    // empty.
    records.push_back(std::move(current_));
    current_.clear();
  }

 private:
  Record current_;
};

// A label is a cell that is neither a missing marker nor a number under the detected decimal mark.
bool IsLabel(const Cell& cell, bool decimalComma) {
  double ignored = 0.0;
  return !IsMissingMarker(cell.text) && !ParseCell(cell.text, decimalComma, ignored);
}

// `j` is a matrix column and `skip` steps past a column of names. Cells past the end of a short
// row count as empty, so a triangle whose rows are cut short reads like one padded with empty
// cells.
bool Filled(const Record& row, std::size_t skip, std::size_t j) {
  return skip + j < row.size() && !IsMissingMarker(row[skip + j].text);
}

// A cell written as missing ("NA", "."), not merely left empty.
bool Marked(const Record& row, std::size_t skip, std::size_t j) {
  return skip + j < row.size() && !row[skip + j].text.empty() && IsMissingMarker(row[skip + j].text);
}

// Whether any value lies above the diagonal (`above`) or below it.
bool AnyOffDiagonal(const std::vector<Record>& rows, std::size_t skip, bool above) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    for (std::size_t j = 0; j < rows.size(); ++j) {
      if ((above ? j > i : j < i) && Filled(rows[i], skip, j)) return true;
    }
  }
  return false;
}

// The diagonal is expected in both triangles. For example, in a lower triangle row 2 expects
// columns 0 to 2.
bool Expected(Shape shape, std::size_t i, std::size_t j) {
  return shape == Shape::Full || (shape == Shape::Lower ? j <= i : j >= i);
}

std::string_view ShapeName(Shape shape) {
  return shape == Shape::Full ? "full matrix" : shape == Shape::Lower ? "lower triangle" : "upper triangle";
}

// Where the value (i, j) of the matrix is or would be in the file.
std::string Where(const Record& row, std::size_t skip, std::size_t j) {
  if (skip + j < row.size()) return PlaceText(row[skip + j].place);
  return PlaceText({row.front().place.line, skip + j + 1});
}

// The shape is judged from two cells only: (0,1) empty means lower, otherwise (1,0) empty means
// upper, otherwise full. A single variable is full. For example, rows "1" and "0.3,1" leave (0,1)
// empty, so the shape is lower.
Shape ShapeOf(const std::vector<Record>& rows, std::size_t skip) {
  const std::size_t v = rows.size();
  Shape shape = v < 2                       ? Shape::Full
                : !Filled(rows[0], skip, 1) ? Shape::Lower
                : !Filled(rows[1], skip, 0) ? Shape::Upper
                                            : Shape::Full;
  // A missing-value marker where a triangle leaves its other half empty, with
  // values elsewhere in that half, is a gap in a full matrix.
  if ((shape == Shape::Lower && Marked(rows[0], skip, 1) && AnyOffDiagonal(rows, skip, true)) ||
      (shape == Shape::Upper && Marked(rows[1], skip, 0) && AnyOffDiagonal(rows, skip, false))) {
    shape = Shape::Full;
  }
  // Runs over max(width, v) columns so that both stray cells past column v and expected cells
  // missing from short rows are visited.
  for (std::size_t i = 0; i < v; ++i) {
    const std::size_t width = rows[i].size() > skip ? rows[i].size() - skip : 0;
    for (std::size_t j = 0; j < std::max(width, v); ++j) {
      const bool filled = Filled(rows[i], skip, j);
      if (j >= v) {
        if (filled) {
          throw InputError("the correlation matrix is not square: " + Where(rows[i], skip, j) +
                           " holds a value beyond " + std::to_string(v) + " columns for " +
                           std::to_string(v) + " rows");
        }
      } else if (filled && !Expected(shape, i, j)) {
        throw InputError(Where(rows[i], skip, j) + ": a value where the " + std::string(ShapeName(shape)) +
                         " has none");
      } else if (!filled && Expected(shape, i, j) && Marked(rows[i], skip, j)) {
        throw InputError(Where(rows[i], skip, j) + ": '" + rows[i][skip + j].text +
                         "' marks a missing value, and a correlation matrix cannot hold missing values: "
                         "every correlation is needed");
      } else if (!filled && Expected(shape, i, j)) {
        throw InputError(Where(rows[i], skip, j) + ": missing value in the " + std::string(ShapeName(shape)));
      }
    }
  }
  return shape;
}

}  // namespace

CorrelationFile ReadCorrelationMatrix(std::string_view text, const DialectChoice& choice) {
  // wholeFile is true because the entire text is at hand, so the last record is not dropped from
  // the detection sample. The three bytes removed are the UTF-8 byte order mark.
  const Dialect dialect = DetectDialect(text, choice, true);
  if (dialect.byteOrderMark) text.remove_prefix(3);
  RecordCollector collector;
  RecordScanner scanner(dialect.delimiter, collector);
  scanner.Feed(text);
  scanner.Finish();
  std::vector<Record>& rows = collector.records;
  CorrelationFile file;
  // A header row holds names and no numbers; a first row "a,1" starts a labelled triangle.
  const auto isNumber = [&](const Cell& cell) {
    return !IsMissingMarker(cell.text) && !IsLabel(cell, dialect.decimalComma);
  };
  if (!rows.empty() &&
      std::any_of(rows.front().begin(), rows.front().end(),
                  [&](const Cell& cell) { return IsLabel(cell, dialect.decimalComma); }) &&
      std::none_of(rows.front().begin(), rows.front().end(), isNumber)) {
    for (const Cell& cell : rows.front()) file.names.push_back(cell.text);
    rows.erase(rows.begin());
  }
  if (rows.empty()) throw InputError("the file holds no rows of numbers");
  // A column of names is assumed only when every remaining row begins with a label.
  const bool labelled = std::all_of(rows.begin(), rows.end(), [&](const Record& row) {
    return IsLabel(row.front(), dialect.decimalComma);
  });
  const std::size_t skip = labelled ? 1 : 0;
  const std::size_t v = rows.size();
  while (!file.names.empty() && file.names.back().empty() && file.names.size() > v) file.names.pop_back();
  // A header that also has a cell over the column of names carries V+1 names. For example, ",a,b"
  // over two labelled rows gives "", "a", "b", and the first is dropped.
  if (file.names.size() == v + skip && skip == 1) file.names.erase(file.names.begin());
  if (!file.names.empty() && file.names.size() != v) {
    throw InputError("the header row has " + std::to_string(file.names.size()) + " names for " +
                     std::to_string(v) + " rows of the matrix");
  }
  const Shape shape = ShapeOf(rows, skip);
  // Only the expected cells are read. For a full matrix both halves are kept exactly as written,
  // and their symmetry is not checked here.
  file.matrix = analysis::SquareMatrix(static_cast<int>(v));
  for (std::size_t i = 0; i < v; ++i) {
    for (std::size_t j = 0; j < v; ++j) {
      if (!Expected(shape, i, j)) continue;
      // In range because ShapeOf has already refused any expected cell that is not filled.
      const Cell& cell = rows[i][skip + j];
      double value = 0.0;
      // A filled cell can still be a label inside the matrix. Such a cell is refused here with its
      // place.
      if (!ParseCell(cell.text, dialect.decimalComma, value)) {
        throw InputError(PlaceText(cell.place) + ": not a number: '" + cell.text + "'");
      }
      file.matrix(static_cast<int>(i), static_cast<int>(j)) = value;
      if (shape != Shape::Full) file.matrix(static_cast<int>(j), static_cast<int>(i)) = value;
    }
  }
  file.source =
      std::string(ShapeName(shape)) + ", " + std::to_string(v) + " variables, " + DescribeDialect(dialect);
  return file;
}

}  // namespace velmora::input
