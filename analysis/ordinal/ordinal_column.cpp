#include "analysis/ordinal/ordinal_column.h"

#include <algorithm>
#include <cmath>

namespace velmora::ordinal {

std::optional<OrdinalColumn> CodeOrdinal(std::span<const double> values) {
  OrdinalColumn column;
  // The levels are kept sorted as they are found; there are at most
  // kMostCategories of them, so inserting in place is cheap.
  column.levels.reserve(kMostCategories + 1);
  for (const double value : values) {
    if (std::isnan(value)) continue;
    const auto at = std::lower_bound(column.levels.begin(), column.levels.end(), value);
    if (at != column.levels.end() && *at == value) continue;
    if (column.levels.size() == static_cast<std::size_t>(kMostCategories)) return std::nullopt;
    column.levels.insert(at, value);
  }
  column.categories.reserve(values.size());
  for (const double value : values) {
    if (std::isnan(value)) {
      column.categories.push_back(kMissingCategory);
    } else {
      const auto at = std::lower_bound(column.levels.begin(), column.levels.end(), value);
      column.categories.push_back(static_cast<std::uint8_t>(at - column.levels.begin()));
    }
  }
  return column;
}

}  // namespace velmora::ordinal
