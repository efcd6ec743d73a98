#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velmora {

// Text helpers of the report. Texts are UTF-8; lengths and positions count
// Unicode characters (code points), not bytes.

// The plain decimal digits of a whole number, with "-" before a negative one.
std::string Str(std::int64_t value);

// The number of characters of a text.
std::int64_t Len(std::string_view text) noexcept;

// The last `count` characters of a text: all of it when it is shorter, the
// empty text when `count` is 0 or less.
std::string_view Right(std::string_view text, std::int64_t count) noexcept;

// The character with the given code, UTF-8 encoded. A code that is not a
// Unicode scalar value (negative, a surrogate, above U+10FFFF) gives the
// empty text.
std::string Chr(std::int64_t code);

// The line end the report's rows and closing lines end in: CR LF everywhere.
std::string_view EndOfLine() noexcept;

// A whole number right-aligned in `width` characters: the last `width`
// characters of `width` spaces followed by its digits.
std::string RightAligned(std::int64_t value, std::int64_t width);

// The byte offset of the character at `position` (clamped to the text).
std::size_t ByteOffsetOfCharacter(std::string_view text, std::int64_t position) noexcept;

}  // namespace velmora
