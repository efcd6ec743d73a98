/*
 * Returns a view into the text, so it lives only as long as the text.
 */
#include "text_fields.h"

namespace velmora {

std::string_view NthField(std::string_view text, std::string_view separator, std::int64_t n) noexcept {
  // With an empty separator, the whole text is field 1.
  if (n < 1 || separator.empty()) return n == 1 ? text : std::string_view{};
  std::size_t start = 0;
  // For "a,b,c" and ",", field 2 starts after the first comma.
  for (std::int64_t field = 1; field < n; ++field) {
    const std::size_t next = text.find(separator, start);
    if (next == std::string_view::npos) return {};
    start = next + separator.size();
  }
  const std::size_t end = text.find(separator, start);
  return text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

}  // namespace velmora
