#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "analysis/input/column_table.h"
#include "analysis/input/sheet_cells.h"

// The first fault of a table a data-file reader gave, or the empty text:
// more rows, columns or cells than its limits, no source, a column of
// another length than the rows, an infinite value, a number in a text column.
std::string ColumnTableFault(const velmora::input::ColumnTable& table, std::size_t mostRows,
                             std::size_t mostColumns, std::size_t mostCells);

// Runs a reader on a fuzz input: it must give a table without a fault
// within the limits, or refuse with an InputError that gives a reason.
void CheckReading(std::string_view input, std::size_t mostRows, std::size_t mostColumns,
                  std::size_t mostCells, const std::function<velmora::input::ColumnTable()>& read);

// The small limits of the spreadsheet targets; from the options byte, no
// header row (bit 0) and the second sheet (bit 1).
velmora::input::SheetOptions FuzzSheetOptions(std::uint8_t options);

// A spreadsheet reader run with those options and limits.
void CheckSheetReading(std::string_view input, const velmora::input::SheetOptions& options,
                       const std::function<velmora::input::ColumnTable()>& read);
