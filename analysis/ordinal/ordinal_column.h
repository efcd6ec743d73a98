#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace velmora::ordinal {

inline constexpr std::uint8_t kMissingCategory = 0xFF;
// More distinct values than this and a column is not taken for ordinal.
inline constexpr int kMostCategories = 20;

// An ordinal column: its distinct values ascending and each row's category
// 0..levels.size()-1, or kMissingCategory where the value is NaN (missing).
struct OrdinalColumn {
  std::vector<double> levels;
  std::vector<std::uint8_t> categories;
};

// std::nullopt when the column has more than kMostCategories distinct values.
std::optional<OrdinalColumn> CodeOrdinal(std::span<const double> values);

}  // namespace velmora::ordinal
