#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velmora {

// The two number forms of the report, named after their format masks.
enum class NumberForm {
  ZeroPointFour,  // "0.0000": four decimals, at least one digit before the point
  PointFour,      // ".0000": four decimals, no digit before the point below 1
};

// A number in one of the report's forms. The exact binary value is rounded
// to four decimals; a value exactly halfway between two results (only odd
// multiples of 1/32 are, such as 0.03125) rounds away from zero, as format
// masks conventionally do. A result that rounds to zero carries no sign.
// Infinities and NaN give "inf", "-inf" and "nan". Never depends on the
// user's locale.
std::string Format(double value, NumberForm form);

// A double truncated toward zero to a 64-bit integer. NaN, infinities and
// values outside the 64-bit range give the smallest 64-bit integer.
std::int64_t TruncateToInt64(double value) noexcept;

// A typed count: the leading number of the text, truncated toward zero.
std::int64_t ReadCount(std::string_view typed) noexcept;

// A count with its thousands grouped: 1234567 -> "1,234,567".
std::string WithThousands(std::uint64_t number);

// The shortest text that reads back as the same double ("0.1", "1e+300").
std::string ShortestText(double value);

}  // namespace velmora
