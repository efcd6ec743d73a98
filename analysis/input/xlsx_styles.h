#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "analysis/input/sheet_cells.h"
#include "analysis/input/zip_archive.h"

namespace velmora::input {

// Whether a number format shows dates or times: the built-in formats by
// their number, any other by its format code's date and time letters
// outside quoted text, escaped characters and [colour] or [$-locale]
// sections ([h], [m] and [s] count: elapsed time).
bool IsDateFormat(std::size_t id, std::string_view code);

// For each cell style of a workbook's styles part (the s="N" of a cell),
// whether its number format shows dates or times.
std::vector<bool> DateStyles(const ZipArchive& archive, std::string_view part, const SheetLimits& limits);

// A whole-number attribute such as a style's index; 0 when it is absent or
// no whole number.
std::size_t WholeAttribute(const char* text);

}  // namespace velmora::input
