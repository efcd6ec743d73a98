#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "analysis/input/column_table.h"
#include "analysis/input/sheet_cells.h"

namespace velmora::input {

enum class SpreadsheetFormat {
  Xlsx,  // Office Open XML workbook: .xlsx, .xlsm
  Ods,   // OpenDocument spreadsheet: .ods
  Xls,   // Excel 97-2003 workbook: .xls
};

// "Excel workbook (.xlsx)", ...
std::string_view SpreadsheetFormatName(SpreadsheetFormat format);

// The format a file holds: a ZIP archive with a workbook or an OpenDocument
// spreadsheet inside, an Office compound file; when its content shows none
// (or this build cannot look inside), the format its extension stands for.
std::optional<SpreadsheetFormat> RecogniseSpreadsheetFile(const std::string& path,
                                                          std::string_view firstBytes);

// Whether this build can read the format (it links libzip and expat, or FreeXL).
bool CanReadSpreadsheet(SpreadsheetFormat format);

// One sheet of a spreadsheet file as named columns (see SheetCells::Table).
// Throws InputError naming the file and, where there is one, the sheet and
// cell, with the reason.
ColumnTable ReadSpreadsheetFile(const std::string& path, SpreadsheetFormat format,
                                const SheetOptions& options);

// The same from a workbook's content in memory (.xlsx and .ods only); the
// refusal does not name a file.
ColumnTable ReadSpreadsheetData(std::string_view content, SpreadsheetFormat format,
                                const SheetOptions& options);

}  // namespace velmora::input
