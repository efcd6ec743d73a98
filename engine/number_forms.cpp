#include "engine/number_forms.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <system_error>

#include "engine/val.h"

namespace velmora {
namespace {

// Enough for the 309 integer digits of the largest double, the point and
// four decimals.
constexpr std::size_t kBufferSize = 400;

// Whether the value lies exactly halfway between two multiples of 0.0001.
// Such a value is an odd number of 1/20000ths; being a binary fraction too,
// it must be an odd number of 1/32nds. Scaling by 32 is exact.
bool isTie(double value) {
  const double scaled = value * 32.0;
  return std::isfinite(scaled) && scaled == std::trunc(scaled) && std::fmod(scaled, 2.0) != 0.0;
}

// Digits of |value| rounded to four decimals, halfway cases away from zero.
std::string roundedDigits(double magnitude) {
  if (isTie(magnitude)) {
    // magnitude = n/32 with n odd and below 2^53; in units of 0.0001 that is
    // n * 312.5, which rounds away from zero to n * 312 + (n + 1) / 2.
    const auto n = static_cast<std::uint64_t>(magnitude * 32.0);
    const std::uint64_t units = n * 312 + (n + 1) / 2;
    std::string fraction = std::to_string(units % 10000);
    fraction.insert(0, 4 - fraction.size(), '0');
    return std::to_string(units / 10000) + "." + fraction;
  }
  char buffer[kBufferSize];
  const auto result = std::to_chars(buffer, buffer + kBufferSize, magnitude, std::chars_format::fixed, 4);
  return {buffer, result.ptr};
}

}  // namespace

std::string Format(double value, NumberForm form) {
  if (!std::isfinite(value)) {
    return std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf");
  }
  std::string digits = roundedDigits(std::fabs(value));
  if (form == NumberForm::PointFour && digits.starts_with("0.")) digits.erase(0, 1);
  const bool roundsToZero = digits.find_first_not_of("0.") == std::string::npos;
  if (std::signbit(value) && !roundsToZero) digits.insert(0, 1, '-');
  return digits;
}

std::int64_t TruncateToInt64(double value) noexcept {
  constexpr double kTwoTo63 = 9223372036854775808.0;
  if (value >= -kTwoTo63 && value < kTwoTo63) return static_cast<std::int64_t>(value);
  return std::numeric_limits<std::int64_t>::min();
}

std::int64_t ReadCount(std::string_view typed) noexcept {
  return TruncateToInt64(Val(typed));
}

std::string WithThousands(std::uint64_t number) {
  const std::string digits = std::to_string(number);
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return grouped;
}

std::string ShortestText(double value) {
  char buffer[kBufferSize];
  const auto [end, error] = std::to_chars(buffer, buffer + kBufferSize, value);
  if (error != std::errc()) throw std::length_error("a number did not fit its text buffer");
  return {buffer, end};
}

}  // namespace velmora
