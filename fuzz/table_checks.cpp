#include "fuzz/table_checks.h"

#include <cmath>

std::string ColumnTableFault(const velmora::input::ColumnTable& table, std::size_t mostRows,
                             std::size_t mostColumns, std::size_t mostCells) {
  if (table.rows > mostRows) return "more rows than the limit";
  if (table.columns.size() > mostColumns) return "more columns than the limit";
  if (table.rows * table.columns.size() > mostCells) return "more cells than the limit";
  if (table.source.empty()) return "no source";
  for (const velmora::input::Column& column : table.columns) {
    if (column.values.size() != table.rows) return "a column of another length than the rows";
    for (const double value : column.values) {
      if (std::isinf(value)) return "an infinite value";
      if (column.text && !std::isnan(value)) return "a number in a text column";
    }
  }
  return {};
}
