/*
 * Finds nearest-rank percentiles in whole-number arithmetic, by partial selection rather than
 * sorting.
 */
#include "analysis/parallel/percentile.h"

#include <algorithm>
#include <cstdint>

namespace velmora::analysis {

int PercentileRank(PercentileHundredths percentile, int count) {
  const std::int64_t scaled = static_cast<std::int64_t>(percentile) * count;
  // Adding 9999 before dividing rounds up: 9500 of 30 values gives (285000 + 9999) / 10000 = 29,
  // the 29th smallest.
  return static_cast<int>(std::max<std::int64_t>(1, (scaled + 9999) / 10000));
}

double NearestRankPercentile(std::span<double> values, PercentileHundredths percentile) {
  const auto nth = values.begin() + (PercentileRank(percentile, static_cast<int>(values.size())) - 1);
  std::nth_element(values.begin(), nth, values.end());
  return *nth;
}

}  // namespace velmora::analysis
