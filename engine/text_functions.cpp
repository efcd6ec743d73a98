/*
 * Counts UTF-8 characters as bytes that aren't continuation bytes (10xxxxxx).
 */
#include "engine/text_functions.h"

#include <charconv>

namespace velmora {
namespace {

bool isContinuationByte(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

std::string Str(std::int64_t value) {
  // 24 bytes hold the 20 characters of the most negative int64 value.
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return {buffer, result.ptr};
}

std::string_view Right(std::string_view text, std::int64_t count) noexcept {
  if (count <= 0) return {};
  std::int64_t taken = 0;
  std::size_t i = text.size();
  // Stopping on a lead byte keeps multi-byte characters whole.
  while (i > 0 && taken < count) {
    --i;
    if (!isContinuationByte(text[i])) ++taken;
  }
  return text.substr(i);
}

std::string_view EndOfLine() noexcept {
  return "\r\n";
}

std::string RightAligned(std::int64_t value, std::int64_t width) {
  if (width <= 0) return {};
  // For 42 and width 4, the last 4 characters give "  42".
  return std::string(Right(std::string(static_cast<std::size_t>(width), ' ') + Str(value), width));
}

}  // namespace velmora
