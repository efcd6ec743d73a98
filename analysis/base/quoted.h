#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace velmora::analysis {

// A name, cell or path between single quotes, as messages and notes show
// it: 'x1', '/data/study.sav'. The text goes in as it is: control
// characters are replaced where a message is written.
std::string Quoted(std::string_view text);
std::string Quoted(const std::string& text);
std::string Quoted(const std::filesystem::path& path);

}  // namespace velmora::analysis
