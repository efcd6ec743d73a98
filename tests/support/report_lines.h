#pragma once

#include <string>
#include <string_view>
#include <vector>

// The lines of a report whose every line ends in CR LF, without their line
// ends. A text that does not end in CR LF, or holds a lone CR or LF, gives
// the lines read so far followed by a line "<bad line end>".
inline std::vector<std::string> crlfLines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const std::size_t end = text.find("\r\n");
    const std::string_view line = text.substr(0, end);
    if (end == std::string_view::npos || line.find_first_of("\r\n") != std::string_view::npos) {
      lines.emplace_back("<bad line end>");
      return lines;
    }
    lines.emplace_back(line);
    text.remove_prefix(end + 2);
  }
  return lines;
}
