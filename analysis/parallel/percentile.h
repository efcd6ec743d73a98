#pragma once

#include <span>

namespace velmora::analysis {

// A percentile given in hundredths of a percent: 9500 is the 95th, 9950 the
// 99.5th. Valid from 1 to 9999.
using PercentileHundredths = int;

// The rank (from 1) of the nearest-rank percentile among `count` values:
// ceil(P / 100 * count), computed in whole numbers, at least 1. The 95th
// percentile of 1,000 values is the 950th smallest.
int PercentileRank(PercentileHundredths percentile, int count);

// The nearest-rank percentile of `values` (reordered in place): the
// PercentileRank-th smallest, one of the values itself, never an
// interpolation between two.
double NearestRankPercentile(std::span<double> values, PercentileHundredths percentile);

}  // namespace velmora::analysis
