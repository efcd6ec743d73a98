#pragma once

#include <limits>

#include <readstat.h>

#include "analysis/input/column_table.h"

namespace velmora::input {

// The number a missing cell holds.
inline constexpr double kMissing = std::numeric_limits<double>::quiet_NaN();

// Keeps how the file marked a missing value (system-missing, a tag such as
// ".a", a value or range the variable declares missing) in the column's
// markers, once each and no more than a few dozen.
void NoteMissingMarker(Column& column, readstat_value_t value, readstat_variable_t* variable);

// A value as a double; NaN when the file declares it missing in any way.
double NumberOf(readstat_value_t value, readstat_variable_t* variable);

}  // namespace velmora::input
