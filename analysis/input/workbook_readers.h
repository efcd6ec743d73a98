#pragma once

#include <string_view>

#include "analysis/input/column_table.h"
#include "analysis/input/sheet_cells.h"
#include "analysis/input/zip_archive.h"

namespace velmora::input {

class XmlHandler;

// One sheet of an Office Open XML workbook (.xlsx, .xlsm), by its stored
// values: numbers, shared and inline strings, the cached results of
// formulas; numbers in a date or time format are marked as dates.
ColumnTable ReadXlsxSheet(const ZipArchive& archive, const SheetOptions& options);

// One sheet of an OpenDocument spreadsheet (.ods), by its office:value,
// date and time values and the text of its other cells.
ColumnTable ReadOdsSheet(const ZipArchive& archive, const SheetOptions& options);

// Whether the archive holds a workbook of that kind.
bool HoldsXlsxWorkbook(const ZipArchive& archive);
bool HoldsOdsSpreadsheet(const ZipArchive& archive);

// Parses the XML part `name` of the archive as it is inflated, within the
// limit on a part's size. Refusals of its XML name the part.
void ParseXmlPart(const ZipArchive& archive, std::string_view name, const SheetLimits& limits,
                  XmlHandler& handler);

}  // namespace velmora::input
