#include "analysis/base/quoted.h"

namespace velmora::analysis {

std::string Quoted(std::string_view text) {
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted += '\'';
  quoted += text;
  quoted += '\'';
  return quoted;
}

// Without this overload a std::string would fit the view and the path alike.
std::string Quoted(const std::string& text) {
  return Quoted(std::string_view(text));
}

std::string Quoted(const std::filesystem::path& path) {
  return Quoted(path.string());
}

}  // namespace velmora::analysis
