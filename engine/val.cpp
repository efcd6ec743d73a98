#include "engine/val.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#if !defined(__cpp_lib_to_chars) || __cpp_lib_to_chars < 201611L
#include <locale>
#include <sstream>
#endif

namespace velmora {
namespace {

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// The extent of the number at the start of a text, once white space and
// sign are gone: the mantissa, and the exponent if a complete one follows.
struct NumberExtent {
  std::size_t length = 0;      // characters that make up the number
  bool hasDigits = false;      // the mantissa holds at least one digit
  bool nonZero = false;        // some mantissa digit is not 0
  std::int64_t magnitude = 0;  // decimal position of the first significant digit
};

// Exponents beyond this are out of range of a double whatever the mantissa.
constexpr std::int64_t kExponentCap = 1'000'000'000;

std::int64_t saturatingAdd(std::int64_t a, std::int64_t b) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max() / 4;
  const std::int64_t sum = a + b;
  return sum > kMax ? kMax : (sum < -kMax ? -kMax : sum);
}

NumberExtent scanNumber(std::string_view s) {
  NumberExtent n;
  std::size_t i = 0;
  std::int64_t position = 0;  // digits seen before the point, minus zeros after it
  bool afterPoint = false;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '.' && !afterPoint) {
      afterPoint = true;
      continue;
    }
    if (!isDigit(c)) break;
    n.hasDigits = true;
    if (!n.nonZero) {
      if (c != '0') {
        n.nonZero = true;
        n.magnitude = afterPoint ? position : 0;
      } else if (afterPoint) {
        --position;
      }
    }
    if (n.nonZero && !afterPoint) ++n.magnitude;
  }
  if (!n.hasDigits) return n;
  n.length = i;

  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    std::size_t j = i + 1;
    bool negative = false;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) negative = s[j++] == '-';
    const std::size_t digitsStart = j;
    std::int64_t exponent = 0;
    for (; j < s.size() && isDigit(s[j]); ++j) {
      if (exponent < kExponentCap) exponent = exponent * 10 + (s[j] - '0');
    }
    if (j > digitsStart) {
      n.length = j;
      n.magnitude = saturatingAdd(n.magnitude, negative ? -exponent : exponent);
    }
  }
  return n;
}

double convert(std::string_view number, const NumberExtent& extent) {
  if (!extent.nonZero) return 0.0;
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
  double value = 0.0;
  const auto result =
      std::from_chars(number.data(), number.data() + number.size(), value, std::chars_format::general);
  if (result.ec == std::errc()) return value;
#else
  std::istringstream stream{std::string(number)};
  stream.imbue(std::locale::classic());
  double value = 0.0;
  stream >> value;
  if (stream && std::isfinite(value) && value != 0.0) return value;
#endif
  // Out of the range of a double: the decimal position says which way.
  return extent.magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
}

}  // namespace

double Val(std::string_view text) noexcept {
  std::size_t i = 0;
  while (i < text.size() && isSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

  const std::string_view rest = text.substr(i);
  const NumberExtent extent = scanNumber(rest);
  if (!extent.hasDigits) return 0.0;
  const double magnitude = convert(rest.substr(0, extent.length), extent);
  return negative ? -magnitude : magnitude;
}

}  // namespace velmora
