#pragma once

#include <cstddef>
#include <string>

#include "engine/input/column_table.h"

// The first fault of a table a data-file reader gave, or the empty text:
// more rows, columns or cells than its limits, no source, a column of
// another length than the rows, an infinite value, a number in a text column.
std::string ColumnTableFault(const velmora::input::ColumnTable& table, std::size_t mostRows,
                             std::size_t mostColumns, std::size_t mostCells);
