#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/input/column_table.h"

namespace velmora::input {

// What a spreadsheet may hold; each is checked before the memory for it is
// taken, and named in the refusal.
struct SheetLimits {
  std::uint64_t mostEntryBytes = std::uint64_t{1024} << 20;  // one part of a workbook, uncompressed
  std::string howToRaise;                                    // said when a part is larger
  std::size_t mostRows = 1'000'000;                          // subjects, besides the row of names
  std::size_t mostColumns = 100'000;
  std::size_t mostCells = 250'000'000;  // filled cells, and rows times columns of the table
};

// How to read a spreadsheet besides what it says itself.
struct SheetOptions {
  std::string sheet;   // a sheet's name or its position from 1; empty: the first sheet
  bool header = true;  // false: every row is data, the columns named V1, V2, ...
  std::vector<std::string>
      missingMarkers;  // text cells read as missing besides "", NA, N/A, NaN, "." and "?"
  SheetLimits limits;
};

// "C7" for the cell of row 7 (index 6) and column 3 (index 2).
std::string CellName(std::uint64_t row, std::uint64_t column);

// "sheet 'Data', cell C7".
std::string CellPlaceName(std::string_view sheet, std::uint64_t row, std::uint64_t column);

// The sheet a --sheet choice picks among `names`: the one of that name, else
// the one at that position from 1; the first when the choice is empty.
// Throws InputError listing the sheets when none fits.
std::size_t ChosenSheet(const std::vector<std::string>& names, std::string_view choice);

// The filled cells of one sheet, gathered in any order within the limits and
// laid out as named columns. Empty cells are never stored, so a sheet whose
// last used cell lies far away costs nothing until its table is laid out.
class SheetCells {
 public:
  SheetCells(std::string sheet, const SheetOptions& options);

  // Rows and columns count from 0. A cell given twice keeps the last value.
  // Throws InputError naming the cell when it lies beyond the rows or
  // columns read or the cells exceed the limit.
  void AddNumber(std::uint64_t row, std::uint64_t column, double value, bool date);
  void AddText(std::uint64_t row, std::uint64_t column, std::string text);

  // A text held once for many cells (a run of repeated cells): Keep gives
  // its index (nothing for an empty text), AddKept places it in a cell.
  std::optional<std::size_t> Keep(std::string text);
  void AddKept(std::uint64_t row, std::uint64_t column, std::size_t text);

  // A run of equal cells, such as a cell repeated across columns; counted
  // against the limits before it is stored.
  void CheckRepeat(std::uint64_t row, std::uint64_t column, std::uint64_t rows, std::uint64_t columns) const;

  // The table from the first filled row and column on: the first row names
  // the columns (unless options.header is false), rows without a filled cell
  // are left out, an empty cell is missing, a text cell that is a missing
  // marker is missing, any other text cell makes its column a text column.
  // A column is a date column when its numbers are all formatted as dates or
  // times. Throws InputError when the table's rows times columns exceed the
  // cell limit.
  // The cells are sorted in place, so that no second copy is held.
  ColumnTable Table(std::string source);

  const std::string& sheet() const { return sheet_; }

 private:
  // 24 bytes a cell; a text cell's number is the index of its text.
  enum class Kind : std::uint8_t { Number, Date, Text };
  struct Cell {
    std::uint32_t row;
    std::uint32_t column;
    double number;
    Kind kind;
  };
  void Add(std::uint64_t row, std::uint64_t column, double number, Kind kind);
  void CheckPlace(std::uint64_t row, std::uint64_t column) const;

  std::string sheet_;
  const SheetOptions& options_;
  std::vector<Cell> cells_;
  std::vector<std::string> texts_;
};

}  // namespace velmora::input
