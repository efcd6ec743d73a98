#include "text_functions.h"

#include <bit>
#include <charconv>
#include <cstring>

namespace velmora {
namespace {

bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::string Str(std::int64_t value) {
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return {buffer, result.ptr};
}

// Characters are the bytes that are not UTF-8 continuation bytes (10xxxxxx).
// Eight bytes at a time: a byte is a continuation byte when its bit 7 is set
// and its bit 6, shifted into bit 7, is not.
std::int64_t Len(std::string_view text) noexcept {
  constexpr std::uint64_t kHighBits = 0x8080808080808080u;
  std::size_t continuation = 0;
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    continuation += static_cast<std::size_t>(std::popcount(word & ~(word << 1) & kHighBits));
  }
  for (; i < text.size(); ++i) continuation += isContinuationByte(text[i]) ? 1 : 0;
  return static_cast<std::int64_t>(text.size() - continuation);
}

std::size_t ByteOffsetOfCharacter(std::string_view text, std::int64_t position) noexcept {
  if (position <= 0) return 0;
  std::int64_t seen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!isContinuationByte(text[i]) && seen++ == position) return i;
  }
  return text.size();
}

std::string_view Right(std::string_view text, std::int64_t count) noexcept {
  if (count <= 0) return {};
  std::int64_t taken = 0;
  std::size_t i = text.size();
  while (i > 0 && taken < count) {
    --i;
    if (!isContinuationByte(text[i])) ++taken;
  }
  return text.substr(i);
}

std::string Chr(std::int64_t code) {
  if (code < 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {};
  const auto c = static_cast<std::uint32_t>(code);
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

std::string_view EndOfLine() noexcept { return "\r\n"; }

std::string RightAligned(std::int64_t value, std::int64_t width) {
  if (width <= 0) return {};
  return std::string(Right(std::string(static_cast<std::size_t>(width), ' ') + Str(value), width));
}

}  // namespace velmora
