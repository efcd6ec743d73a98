/*
 * Writes numbers and user text the same way for every output form. FixedText formats through
 * std::to_chars and switches to scientific form where fixed notation would invent digits. Repaired
 * walks the text one UTF-8 sequence at a time and backs both ValidUtf8 and PrintableText. CsvCell
 * builds on PrintableText and JsonString on ValidUtf8, so both quote text whose encoding is
 * already well-formed. The percentile and ordinal helpers share one English suffix rule.
 */
#include "report/text_format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <system_error>

#include "engine/number_forms.h"

namespace velmora::report {
namespace {

constexpr double kLargestFixed = 1e15;
constexpr int kMostDecimals = 17;

// Room for the 15 integer digits below kLargestFixed, the sign, the point and
// 17 decimals, or for a scientific form ("-1.<17 digits>e+308").
constexpr std::size_t kBufferSize = 48;

std::string Chars(double value, std::chars_format format, int precision) {
  char buffer[kBufferSize];
  const auto [end, error] = std::to_chars(buffer, buffer + kBufferSize, value, format, precision);
  // A result that does not fit throws instead of being cut short.
  if (error != std::errc()) throw std::length_error("a number did not fit its text buffer");
  return {buffer, end};
}

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// The length of the well-formed UTF-8 sequence at the start of `text`, or 0.
std::size_t SequenceLength(std::string_view text) {
  // Precondition: text is non-empty. Repaired's loop guarantees this.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80;   // the range of the second byte, narrowed to exclude
  unsigned char high = 0xBF;  // overlong forms, surrogates and code points above U+10FFFF
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    // Rejects continuation bytes used as leads, 0xC0 and 0xC1 (which could only start overlong
    // forms) and 0xF5 and above.
    return 0;
  }
  // The size is checked before byte(1) is read, so a sequence cut off at the end of the text gives
  // 0.
  if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  }
  return length;
}

bool IsControl(std::string_view sequence) {
  const auto lead = static_cast<unsigned char>(sequence[0]);
  if (sequence.size() == 1) return lead < 0x20 || lead == 0x7F;
  // Two-byte sequences C2 80 to C2 9F are U+0080 to U+009F, the C1 controls.
  return lead == 0xC2 && static_cast<unsigned char>(sequence[1]) <= 0x9F;
}

std::string Repaired(std::string_view text, bool controlsToo) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const std::size_t length = SequenceLength(text);
    // Only the single bad byte is replaced, and the scan resumes at the next one. For example,
    // "\xE2\x82A" gives two replacements, because 82 alone is no lead, followed by "A".
    if (length == 0) {
      out += kReplacement;
      text.remove_prefix(1);
      continue;
    }
    const std::string_view sequence = text.substr(0, length);
    if (controlsToo && IsControl(sequence)) {
      out += kReplacement;
    } else {
      out += sequence;
    }
    text.remove_prefix(length);
  }
  return out;
}

// "st", "nd", "rd" or "th": 1st, 2nd, 3rd, 4th, 11th to 13th, 21st.
std::string_view OrdinalSuffix(std::uint64_t number) {
  const std::uint64_t lastTwo = number % 100;
  // 111 and 212 end in 11 and 12 and read "th", while 21 and 102 fall to the last digit: "st" and
  // "nd".
  if (lastTwo >= 11 && lastTwo <= 13) return "th";
  switch (number % 10) {
    case 1:
      return "st";
    case 2:
      return "nd";
    case 3:
      return "rd";
    default:
      return "th";
  }
}

}  // namespace

std::string ValidUtf8(std::string_view text) {
  return Repaired(text, false);
}

std::string PrintableText(std::string_view text) {
  return Repaired(text, true);
}

std::string FixedText(double value, int decimals) {
  if (decimals < 0 || decimals > kMostDecimals) throw std::invalid_argument("decimals out of range");
  if (!std::isfinite(value)) return std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf");
  // For example, 1e15 with 2 decimals gives "1.00e+15".
  if (std::abs(value) >= kLargestFixed) return Chars(value, std::chars_format::scientific, decimals);
  std::string text = Chars(value, std::chars_format::fixed, decimals);
  // A negative value that rounds to all zeros, such as -0.004 at 2 decimals giving "-0.00", loses
  // its sign.
  if (text.starts_with('-') && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
  return text;
}

std::string PercentileNumber(analysis::PercentileHundredths percentile) {
  // 9950 gives "99" and then ".5". In 9505 the tens digit of the fraction is 0, giving "95.05".
  // 9725 gives "97.25".
  std::string text = std::to_string(percentile / 100);
  const int fraction = percentile % 100;
  if (fraction != 0) {
    text += '.';
    text += static_cast<char>('0' + fraction / 10);
    if (fraction % 10 != 0) text += static_cast<char>('0' + fraction % 10);
  }
  return text;
}

std::string PercentileOrdinal(analysis::PercentileHundredths percentile) {
  // A fraction reads "99.5th" whatever its last digit.
  const std::string_view suffix =
      percentile % 100 == 0 ? OrdinalSuffix(static_cast<std::uint64_t>(percentile / 100)) : "th";
  return PercentileNumber(percentile) + std::string(suffix);
}

std::string Ordinal(std::uint64_t number) {
  return WithThousands(number) + std::string(OrdinalSuffix(number));
}

std::string CsvCell(std::string_view given) {
  std::string text = PrintableText(given);
  // Line breaks and other controls are already replaced by PrintableText, so only commas and
  // quotes call for quoting. For example, ab"c becomes "ab""c".
  if (text.find_first_of(",\"") == std::string::npos) return text;
  std::string out = "\"";
  for (const char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  // This iterates over bytes. Those of multi-byte sequences are at least 0x80 and pass unchanged,
  // as do DEL and the C1 controls.
  for (const char c : ValidUtf8(text)) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

}  // namespace velmora::report
