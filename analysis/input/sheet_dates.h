#pragma once

#include <optional>
#include <string_view>

namespace velmora::input {

// Dates and times as spreadsheets count them: days since 1899-12-30, the
// time of day as a fraction of a day.

// "2024-01-15", "2024-01-15T10:30:00", "2024-01-15 10:30:00.5".
std::optional<double> SerialOfIsoDate(std::string_view text);

// A time of day "10:30:00" or a duration "PT10H30M00S", in days.
std::optional<double> DaysOfClock(std::string_view text);
std::optional<double> DaysOfIsoDuration(std::string_view text);

}  // namespace velmora::input
