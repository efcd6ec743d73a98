#include "analysis/input/statistical_values.h"

#include <algorithm>

#include "engine/number_forms.h"

namespace velmora::input {
namespace {

// A column keeps this many distinct markers at most: every tag of Stata and
// SAS, system-missing and the ranges a variable may declare fit.
constexpr std::size_t kMostMarkers = 64;

// How the file marked a missing value: system-missing, a tag (".a"), or a
// value or range the variable declares missing.
std::string MissingMarker(readstat_value_t value, readstat_variable_t* variable) {
  if (readstat_value_is_system_missing(value)) return "system-missing";
  if (readstat_value_is_tagged_missing(value)) return std::string(".") + readstat_value_tag(value);
  const double number = readstat_double_value(value);
  const int ranges = readstat_variable_get_missing_ranges_count(variable);
  for (int i = 0; i < ranges; ++i) {
    const double low = readstat_double_value(readstat_variable_get_missing_range_lo(variable, i));
    const double high = readstat_double_value(readstat_variable_get_missing_range_hi(variable, i));
    if (number >= low && number <= high && low != high) {
      return "declared " + ShortestText(low) + " to " + ShortestText(high);
    }
  }
  return "declared " + ShortestText(number);
}

}  // namespace

void NoteMissingMarker(Column& column, readstat_value_t value, readstat_variable_t* variable) {
  if (column.missingMarkers.size() >= kMostMarkers) return;
  std::string marker = MissingMarker(value, variable);
  auto& markers = column.missingMarkers;
  if (std::find(markers.begin(), markers.end(), marker) == markers.end())
    markers.push_back(std::move(marker));
}

double NumberOf(readstat_value_t value, readstat_variable_t* variable) {
  if (readstat_value_is_missing(value, variable)) return kMissing;
  switch (readstat_value_type(value)) {
    case READSTAT_TYPE_INT8:
      return readstat_int8_value(value);
    case READSTAT_TYPE_INT16:
      return readstat_int16_value(value);
    case READSTAT_TYPE_INT32:
      return readstat_int32_value(value);
    case READSTAT_TYPE_FLOAT:
      return readstat_float_value(value);
    case READSTAT_TYPE_DOUBLE:
      return readstat_double_value(value);
    default:
      return kMissing;
  }
}

}  // namespace velmora::input
