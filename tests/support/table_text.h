#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/generator/table_assembly.h"

// Line-level access to a reference table text (lines separated by CR LF).
namespace velmora::testing {

inline std::vector<std::string> SplitTableLines(std::string_view text) {
  const std::vector<std::string_view> lines = generator::TableLines(text);
  return {lines.begin(), lines.end()};
}

inline std::string JoinTableLines(const std::vector<std::string>& lines) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) text += (i ? "\r\n" : "") + lines[i];
  return text;
}

// The eigenvalue lines written with three decimals.
inline const std::vector<std::int64_t> kThreeDecimalLines{3091, 3366, 3487, 3564, 3630, 5830, 5907,
                                                          5962, 6072, 6116, 6446, 6556, 6589};

}  // namespace velmora::testing
