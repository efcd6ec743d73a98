#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velmora {

// Text helpers of the report. Texts are UTF-8; counts of characters are
// Unicode characters (code points), not bytes.

// The plain decimal digits of a whole number, with "-" before a negative one.
std::string Str(std::int64_t value);

// The last `count` characters of a text: all of it when it is shorter, the
// empty text when `count` is 0 or less.
std::string_view Right(std::string_view text, std::int64_t count) noexcept;

// The line end the report's rows and closing lines end in: CR LF everywhere.
std::string_view EndOfLine() noexcept;

// A whole number right-aligned in `width` characters: the last `width`
// characters of `width` spaces followed by its digits.
std::string RightAligned(std::int64_t value, std::int64_t width);

}  // namespace velmora
