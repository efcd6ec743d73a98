/*
 * Turns ISO 8601 dates, date-times, clock times and durations into spreadsheet day numbers: whole
 * days since 1899-12-30, plus the time of day as a fraction of a day. Each public function eats
 * its string_view from the front through the Take helpers, which remove only what they match. Each
 * public function refuses text that has characters left over. SerialOfIsoDate passes its time part
 * to DaysOfClock, so both accept the same clock forms.
 */
#include "analysis/input/sheet_dates.h"

#include <charconv>
#include <chrono>

namespace velmora::input {
namespace {

constexpr double kSecondsPerDay = 86'400.0;

// A whole number of exactly `digits` digits at the start of `text`, taken off.
std::optional<int> TakeDigits(std::string_view& text, std::size_t digits) {
  if (text.size() < digits) return std::nullopt;
  int value = 0;
  // from_chars must stop exactly after `digits` characters, so "1a" in a two-digit field is
  // refused rather than read as 1.
  const auto result = std::from_chars(text.data(), text.data() + digits, value);
  if (result.ec != std::errc() || result.ptr != text.data() + digits) return std::nullopt;
  text.remove_prefix(digits);
  return value;
}

bool Take(std::string_view& text, char c) {
  if (text.empty() || text.front() != c) return false;
  text.remove_prefix(1);
  return true;
}

// A non-negative decimal number at the start of `text`, taken off.
std::optional<double> TakeNumber(std::string_view& text) {
  double value = 0.0;
  // The fixed format takes no exponent, so "1e3" stops after the "1" and leaves "e3" for the
  // caller to refuse; a leading minus parses but is refused below.
  const auto result =
      std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
  if (result.ec != std::errc() || value < 0.0) return std::nullopt;
  text.remove_prefix(static_cast<std::size_t>(result.ptr - text.data()));
  return value;
}

}  // namespace

std::optional<double> DaysOfClock(std::string_view text) {
  const auto hours = TakeDigits(text, 2);
  if (!hours || !Take(text, ':')) return std::nullopt;
  const auto minutes = TakeDigits(text, 2);
  // Minutes run 00 to 59; seconds may carry a fraction and stay below 61, which leaves room for a
  // leap second.
  if (!minutes || *minutes > 59) return std::nullopt;
  double seconds = 0.0;
  if (Take(text, ':')) {
    const auto taken = TakeNumber(text);
    if (!taken || *taken >= 61.0) return std::nullopt;
    seconds = *taken;
  }
  if (!text.empty()) return std::nullopt;
  // For "10:30:00": (10·3600 + 30·60 + 0) / 86400 = 37800 / 86400 = 0.4375.
  return (*hours * 3600.0 + *minutes * 60.0 + seconds) / kSecondsPerDay;
}

std::optional<double> SerialOfIsoDate(std::string_view text) {
  const bool negative = Take(text, '-');
  const auto year = TakeDigits(text, 4);
  if (!year || !Take(text, '-')) return std::nullopt;
  const auto month = TakeDigits(text, 2);
  if (!month || !Take(text, '-')) return std::nullopt;
  const auto day = TakeDigits(text, 2);
  if (!day) return std::nullopt;
  using namespace std::chrono;
  const year_month_day date{std::chrono::year(negative ? -*year : *year),
                            std::chrono::month(static_cast<unsigned>(*month)),
                            std::chrono::day(static_cast<unsigned>(*day))};
  // year_month_day holds impossible dates such as 2023-02-29, so ok() is what refuses them.
  if (!date.ok()) return std::nullopt;
  constexpr year_month_day kEpoch{std::chrono::year(1899), December, std::chrono::day(30)};
  // Counting days from the epoch gives 1900-01-01 the serial 2.
  double serial = static_cast<double>((sys_days(date) - sys_days(kEpoch)).count());
  if (text.empty()) return serial;
  if (!Take(text, 'T') && !Take(text, ' ')) return std::nullopt;
  // A zone or "Z" after the time is left aside: the clock time is the one shown.
  const std::size_t zone = text.find_first_of("Z+-");
  const auto clock = DaysOfClock(text.substr(0, zone));
  if (!clock) return std::nullopt;
  return serial + *clock;
}

std::optional<double> DaysOfIsoDuration(std::string_view text) {
  const bool negative = Take(text, '-');
  if (!Take(text, 'P')) return std::nullopt;
  double seconds = 0.0;
  bool time = false;
  bool any = false;
  while (!text.empty()) {
    if (!time && Take(text, 'T')) {
      time = true;
      continue;
    }
    const auto number = TakeNumber(text);
    if (!number || text.empty()) return std::nullopt;
    const char unit = text.front();
    text.remove_prefix(1);
    any = true;
    // Only days are accepted before 'T', and only hours, minutes and seconds after it; a year,
    // month or week unit is refused. "P1DT12H" gives 86400 + 43200 = 129600 seconds, or 1.5 days.
    if (!time && unit == 'D') {
      seconds += *number * kSecondsPerDay;
    } else if (time && unit == 'H') {
      seconds += *number * 3600.0;
    } else if (time && unit == 'M') {
      seconds += *number * 60.0;
    } else if (time && unit == 'S') {
      seconds += *number;
    } else {
      return std::nullopt;
    }
  }
  // "P" and "PT" with no number are refused.
  if (!any) return std::nullopt;
  return (negative ? -seconds : seconds) / kSecondsPerDay;
}

}  // namespace velmora::input
