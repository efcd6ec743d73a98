#pragma once

#include <string_view>

#include "analysis/input/statistical_file.h"

namespace velmora::input {

// What a variable's display format makes of its numbers.
enum class FormatTiming {
  Number,  // a measurement or a code
  Date,    // a point in the calendar: a date, or a date with a time
  Clock,   // a time of day or a duration
};

// The timing of a display format as the file's program names it, whatever
// its width, decimals and case: SPSS "DATE11", "ADATE10", "DATETIME20",
// "TIME8.2"; Stata "%td", "%tcHH:MM", "%-tdDD/NN/CCYY"; SAS "DATE9.",
// "MMDDYY10", "DATETIME20", "TIME8". SPSS's WKDAY and MONTH formats hold a
// weekday (1-7) or a month (1-12), not a date, and count as numbers.
FormatTiming TimingOfFormat(StatisticalFormat file, std::string_view format);

}  // namespace velmora::input
