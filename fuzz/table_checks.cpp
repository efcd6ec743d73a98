/*
 * Checks what a data-file reader returns on a fuzz input. It must give either a table within the
 * limits it was read under and free of infinite values, or an InputError refusal with a non-empty
 * reason. CheckReading runs the reader and reports through FailOnFault; the spreadsheet helpers
 * fix the limits and derive sheet options from one input byte.
 */
#include "fuzz/table_checks.h"

#include <cmath>

#include "analysis/base/input_error.h"
#include "fuzz/report_form.h"

std::string ColumnTableFault(const velmora::input::ColumnTable& table, std::size_t mostRows,
                             std::size_t mostColumns, std::size_t mostCells) {
  if (table.rows > mostRows) return "more rows than the limit";
  if (table.columns.size() > mostColumns) return "more columns than the limit";
  if (table.rows * table.columns.size() > mostCells) return "more cells than the limit";
  if (table.source.empty()) return "no source";
  for (const velmora::input::Column& column : table.columns) {
    if (column.values.size() != table.rows) return "a column of another length than the rows";
    for (const double value : column.values) {
      // Only infinities of either sign are faults; a NaN passes this check.
      if (std::isinf(value)) return "an infinite value";
    }
  }
  return {};
}

void CheckReading(std::string_view input, std::size_t mostRows, std::size_t mostColumns,
                  std::size_t mostCells, const std::function<velmora::input::ColumnTable()>& read) {
  try {
    FailOnFault(ColumnTableFault(read(), mostRows, mostColumns, mostCells), input);
  } catch (const velmora::analysis::InputError& refusal) {
    if (std::string_view(refusal.what()).empty()) FailOnFault("a refusal without a reason", input);
  }
}

velmora::input::SheetOptions FuzzSheetOptions(std::uint8_t options) {
  velmora::input::SheetOptions sheet;
  sheet.header = (options & 1) == 0;
  sheet.sheet = (options & 2) != 0 ? "2" : "";
  sheet.limits.mostEntryBytes = 1 << 20;
  sheet.limits.mostRows = 10'000;
  sheet.limits.mostColumns = 1'000;
  // The cell limit, 1,000,000, is below rows times columns (10,000,000), so a table can keep both
  // shape limits and still fail on cells.
  sheet.limits.mostCells = 1'000'000;
  return sheet;
}

void CheckSheetReading(std::string_view input, const velmora::input::SheetOptions& options,
                       const std::function<velmora::input::ColumnTable()>& read) {
  CheckReading(input, options.limits.mostRows, options.limits.mostColumns, options.limits.mostCells, read);
}
