/*
 * Reads numbers that users type in, refusing anything that is not wholly a number. Trimmed strips
 * spaces and tabs, ParseStrictNumber accepts one finite decimal with nothing else around it, and
 * ParseNumberList splits the text at commas and parses each piece strictly.
 */
#include "analysis/base/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <locale>
#include <sstream>

#include "analysis/base/input_error.h"
#include "analysis/base/quoted.h"

namespace velmora::analysis {

std::string_view Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  // Empty or all-blank text gives the empty view.
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool ParseStrictNumber(std::string_view text, double& value) {
  text = Trimmed(text);
  // A leading plus is dropped here because from_chars does not accept one: "+2" reads as 2. A
  // second plus, as in "++2", is refused.
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty() || text.starts_with('+')) return false;
#if defined(__cpp_lib_to_chars)
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The parse must end at the text's end, so "12abc" fails. isfinite refuses "inf" and "nan".
  return error == std::errc() && end == text.data() + text.size() && std::isfinite(value);
#else
  // Standard libraries without from_chars for doubles: a stream in the
  // classic locale, which reads the same forms.
  if (text.find_first_not_of("0123456789.eE-+") != std::string_view::npos) return false;
  std::istringstream in{std::string(text)};
  in.imbue(std::locale::classic());
  in >> value;
  return in && in.peek() == std::char_traits<char>::eof() && std::isfinite(value);
#endif
}

std::vector<double> ParseNumberList(std::string_view text) {
  std::vector<double> numbers;
  std::size_t position = 0;
  for (int item = 1;; ++item) {
    const std::size_t comma = text.find(',', position);
    // When no comma is left, the piece runs to the end. An empty piece, as in "1,,2", a trailing
    // comma or empty text, fails and throws.
    const std::string_view piece =
        text.substr(position, comma == std::string_view::npos ? comma : comma - position);
    double value = 0.0;
    if (!ParseStrictNumber(piece, value)) {
      throw InputError("eigenvalue " + std::to_string(item) + " is not a number: " + Quoted(Trimmed(piece)));
    }
    numbers.push_back(value);
    if (comma == std::string_view::npos) return numbers;
    position = comma + 1;
  }
}

}  // namespace velmora::analysis
