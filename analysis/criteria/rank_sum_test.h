#pragma once

#include <span>

namespace velmora::criteria {

// The one-sided p-value of the Mann-Whitney (Wilcoxon rank-sum) test that
// the values of `lower` tend to be smaller than those of `higher`: the
// normal approximation of the rank sum of `lower`, with the variance
// corrected for ties and a continuity correction of 1/2. Both samples need
// at least one value.
double RankSumLessPValue(std::span<const double> lower, std::span<const double> higher);

}  // namespace velmora::criteria
