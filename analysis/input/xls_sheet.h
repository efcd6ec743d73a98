#pragma once

#include <string>

#include "analysis/input/column_table.h"
#include "analysis/input/sheet_cells.h"

namespace velmora::input {

// One sheet of a legacy Excel workbook (.xls, Excel 97-2003 and older),
// read through the FreeXL library: numbers as stored, texts, and dates and
// times marked as dates.
ColumnTable ReadXlsSheet(const std::string& path, const SheetOptions& options);

}  // namespace velmora::input
