/*
 * Gathers the filled cells of one spreadsheet sheet sparsely and lays them out as a ColumnTable,
 * with helpers that name cells and choose a sheet. Readers call CheckRepeat before expanding a
 * run, then AddNumber, AddText or Keep with AddKept for each cell; each is checked against the
 * row, column and cell limits. Table is called last. It sorts and deduplicates the cells by place
 * and takes the first filled row as the header. It then numbers the remaining filled rows
 * consecutively and marks each column as text or date from what it held. A text cell stores the
 * index of its string in texts_ in place of a number.
 */
#include "analysis/input/sheet_cells.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "analysis/base/input_error.h"
#include "analysis/input/text_table.h"
#include "engine/number_forms.h"

namespace velmora::input {
namespace {

using analysis::InputError;

constexpr double kMissing = std::numeric_limits<double>::quiet_NaN();
constexpr std::size_t kShownTextLength = 40;

// A sparse cell takes three times the 8 bytes of a number in the table.
constexpr std::size_t kCellWeight = 3;

// Shortest text that reads back to the same double: 3.0 gives "3", 0.1 gives "0.1"; 32 bytes hold
// the longest such form.
std::string ShortestNumber(double value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// Texts over 40 characters are cut to their first 40 followed by "...".
std::string Shown(std::string_view text) {
  if (text.size() <= kShownTextLength) return std::string(text);
  return std::string(text.substr(0, kShownTextLength)) + "...";
}

bool ParsesAsNumber(std::string_view text) {
  double value = 0.0;
  return ParseCell(text, false, value);
}

}  // namespace

std::string CellName(std::uint64_t row, std::uint64_t column) {
  std::string letters;
  // Letters count in base 26 without a zero digit. Column 27 gives rest 28: (27 % 26) is 1, giving
  // 'B', then rest becomes 27 / 26 = 1, giving 'A', so "AB"; column 0 is "A" and 25 is "Z".
  for (std::uint64_t rest = column + 1; rest > 0; rest = (rest - 1) / 26) {
    letters.insert(letters.begin(), static_cast<char>('A' + (rest - 1) % 26));
  }
  return letters + std::to_string(row + 1);
}

std::string CellPlaceName(std::string_view sheet, std::uint64_t row, std::uint64_t column) {
  return "sheet '" + std::string(sheet) + "', cell " + CellName(row, column);
}

std::size_t ChosenSheet(const std::vector<std::string>& names, std::string_view choice) {
  if (names.empty()) throw InputError("it holds no sheet");
  if (choice.empty()) return 0;
  // Names are tried before positions, so a sheet named "2" wins over the second sheet.
  const auto named = std::find(names.begin(), names.end(), choice);
  if (named != names.end()) return static_cast<std::size_t>(named - names.begin());
  std::size_t position = 0;
  const auto parsed = std::from_chars(choice.data(), choice.data() + choice.size(), position);
  // Only a whole decimal from 1 to the sheet count is a position; "0", "-1" or "3x" fall through
  // to the error.
  if (parsed.ec == std::errc() && parsed.ptr == choice.data() + choice.size() && position >= 1 &&
      position <= names.size()) {
    return position - 1;
  }
  std::string list;
  for (std::size_t i = 0; i < names.size(); ++i) list += (i == 0 ? "'" : ", '") + names[i] + "'";
  throw InputError("it has no sheet '" + std::string(choice) + "'; its " + std::to_string(names.size()) +
                   (names.size() == 1 ? " sheet is " : " sheets are ") + list +
                   " (give a name or a position from 1)");
}

SheetCells::SheetCells(std::string sheet, const SheetOptions& options)
    : sheet_(std::move(sheet)), options_(options) {}

void SheetCells::CheckPlace(std::uint64_t row, std::uint64_t column) const {
  const SheetLimits& limits = options_.limits;
  // The row of names comes on top of the rows of subjects.
  if (row > limits.mostRows) {
    throw InputError(CellPlaceName(sheet_, row, column) + " lies beyond the " +
                     WithThousands(limits.mostRows) + " rows (subjects) that can be read");
  }
  // Columns have no header row to allow for, so index mostColumns is already one too many, whereas
  // rows allow index mostRows.
  if (column >= limits.mostColumns) {
    throw InputError(CellPlaceName(sheet_, row, column) + " lies beyond the " +
                     WithThousands(limits.mostColumns) + " columns that can be read");
  }
}

void SheetCells::CheckRepeat(std::uint64_t row, std::uint64_t column, std::uint64_t rows,
                             std::uint64_t columns) const {
  if (rows == 0 || columns == 0) return;
  // Checking the run's last cell keeps the whole rectangle within the row and column limits.
  CheckPlace(row + rows - 1, column + columns - 1);
  // Add never lets cells_ grow past mostCells / kCellWeight, so this subtraction cannot go below
  // zero.
  const std::uint64_t room = options_.limits.mostCells / kCellWeight - cells_.size();
  // Compares rows × columns with room by division, so the product cannot overflow. With rows
  // 1,000, columns 5 and room 4,000: 5 > 4 refuses it.
  if (rows > room || columns > room / rows) {
    throw InputError(CellPlaceName(sheet_, row, column) + " starts a run of " +
                     WithThousands(rows * columns) + " filled cells, more than the " +
                     WithThousands(options_.limits.mostCells / kCellWeight) + " that can be held");
  }
}

void SheetCells::Add(std::uint64_t row, std::uint64_t column, double number, Kind kind) {
  CheckPlace(row, column);
  // With the default limit of 250,000,000 this holds at most 83,333,333 cells.
  if (cells_.size() >= options_.limits.mostCells / kCellWeight) {
    throw InputError(CellPlaceName(sheet_, row, column) + " is beyond the " +
                     WithThousands(options_.limits.mostCells / kCellWeight) +
                     " filled cells that can be held");
  }
  cells_.push_back({static_cast<std::uint32_t>(row), static_cast<std::uint32_t>(column), number, kind});
}

void SheetCells::AddNumber(std::uint64_t row, std::uint64_t column, double value, bool date) {
  // NaN stands for a missing value in the table, so a non-finite number is refused rather than
  // stored.
  if (!std::isfinite(value)) {
    throw InputError(CellPlaceName(sheet_, row, column) + " holds a number that is not finite");
  }
  Add(row, column, value, date ? Kind::Date : Kind::Number);
}

void SheetCells::AddText(std::uint64_t row, std::uint64_t column, std::string text) {
  if (text.empty()) return;
  // The index is taken before the push, so it is the position the new text will have; an empty
  // text stores nothing.
  Add(row, column, static_cast<double>(texts_.size()), Kind::Text);
  texts_.push_back(std::move(text));
}

std::optional<std::size_t> SheetCells::Keep(std::string text) {
  // Keep and AddKept split AddText so a run's text is stored once. The index given to AddKept is
  // used as it is.
  if (text.empty()) return std::nullopt;
  texts_.push_back(std::move(text));
  return texts_.size() - 1;
}

void SheetCells::AddKept(std::uint64_t row, std::uint64_t column, std::size_t text) {
  Add(row, column, static_cast<double>(text), Kind::Text);
}

ColumnTable SheetCells::Table(std::string source) {
  if (cells_.empty()) throw InputError("sheet '" + sheet_ + "' is empty");
  const auto before = [](const Cell& a, const Cell& b) {
    return a.row != b.row ? a.row < b.row : a.column < b.column;
  };
  // Workbooks keep their cells in order; sorting those would only take a
  // buffer of half their size.
  if (!std::is_sorted(cells_.begin(), cells_.end(), before))
    std::stable_sort(cells_.begin(), cells_.end(), before);
  // Of a cell given twice the last one stands.
  std::size_t kept = 0;
  for (const Cell& cell : cells_) {
    // Duplicates are adjacent after sorting, and a later one overwrites an earlier one: (2, 3, 5)
    // then (2, 3, 7) leaves one cell holding 7.
    if (kept > 0 && cells_[kept - 1].row == cell.row && cells_[kept - 1].column == cell.column) {
      cells_[kept - 1] = cell;
    } else {
      cells_[kept++] = cell;
    }
  }
  cells_.resize(kept);
  const std::vector<Cell>& cells = cells_;

  std::uint32_t firstColumn = std::numeric_limits<std::uint32_t>::max();
  std::uint32_t lastColumn = 0;
  for (const Cell& cell : cells) {
    firstColumn = std::min(firstColumn, cell.column);
    lastColumn = std::max(lastColumn, cell.column);
  }
  // The first filled row, not necessarily sheet row 0, is the header; empty rows above it are not
  // in the table.
  const std::uint32_t headerRow = cells.front().row;
  std::size_t rows = 0;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const bool newRow = i == 0 || cells[i].row != cells[i - 1].row;
    // Counts distinct filled rows, leaving out the header: filled rows 4, 5 and 9 with a header
    // give 2 data rows.
    if (newRow && !(options_.header && cells[i].row == headerRow)) ++rows;
  }
  // The table spans from the first to the last filled column, empty columns between them included.
  const std::size_t columns = std::size_t{lastColumn} - firstColumn + 1;
  if (rows > options_.limits.mostRows) {
    throw InputError("sheet '" + sheet_ + "' has " + WithThousands(rows) + " rows; at most " +
                     WithThousands(options_.limits.mostRows) + " rows (subjects) can be read");
  }
  // Tested by division so rows × columns cannot overflow; the product is formed only for the
  // message.
  if (rows > 0 && columns > options_.limits.mostCells / rows) {
    throw InputError("sheet '" + sheet_ + "' has " + WithThousands(rows) + " rows of " +
                     WithThousands(columns) + " columns, " + WithThousands(rows * columns) +
                     " cells; at most " + WithThousands(options_.limits.mostCells) + " can be held");
  }

  ColumnTable table;
  table.source = std::move(source);
  table.rows = rows;
  table.columns.resize(columns);
  for (std::size_t c = 0; c < columns; ++c) {
    table.columns[c].values.assign(rows, kMissing);
    // With a header, a column whose header cell is empty keeps an empty name.
    if (!options_.header) table.columns[c].name = std::string("V").append(std::to_string(c + 1));
  }
  std::vector<std::size_t> numbers(columns, 0);
  std::vector<std::size_t> dates(columns, 0);
  std::size_t row = 0;       // the table's row of the cell
  std::size_t dataRows = 0;  // the rows of subjects met so far
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const Cell& cell = cells[i];
    const bool header = options_.header && cell.row == headerRow;
    // The table row advances only at the first cell of each new data row, so sheet rows without
    // filled cells take no table row.
    if (!header && (i == 0 || cell.row != cells[i - 1].row)) row = dataRows++;
    const std::size_t c = cell.column - firstColumn;
    Column& column = table.columns[c];
    const std::string* text =
        cell.kind == Kind::Text ? &texts_[static_cast<std::size_t>(cell.number)] : nullptr;
    if (header) {
      // A numeric header cell is named by its shortest text: 7 gives "7".
      column.name = text != nullptr ? *text : ShortestNumber(cell.number);
      continue;
    }
    if (text == nullptr) {
      // Numbers are written even where the column later proves to be text; those values are
      // cleared after the loop.
      column.values[row] = cell.number;
      ++numbers[c];
      if (cell.kind == Kind::Date) ++dates[c];
      continue;
    }
    // Both the built-in markers and those given in the options leave the value missing and do not
    // make the column text.
    const bool marker = IsMissingMarker(*text) ||
                        std::find(options_.missingMarkers.begin(), options_.missingMarkers.end(), *text) !=
                            options_.missingMarkers.end();
    // Only the first non-marker text of a column is recorded for the message.
    if (marker || column.text) continue;
    column.text = true;
    column.firstText = std::string("'").append(Shown(*text)).append("' at ");
    column.firstText += CellPlaceName(sheet_, cell.row, cell.column);
    if (ParsesAsNumber(*text)) column.firstText += " (a number stored as text)";
  }
  for (std::size_t c = 0; c < columns; ++c) {
    Column& column = table.columns[c];
    // A column is a date column only when it holds at least one number and every one of them was a
    // date or time.
    column.date = numbers[c] > 0 && dates[c] == numbers[c];
    // In a text column every value becomes missing, including the numbers written earlier.
    if (column.text) std::fill(column.values.begin(), column.values.end(), kMissing);
  }
  return table;
}

}  // namespace velmora::input
