/*
 * Computes a one-sided Mann-Whitney p-value. Both samples are pooled and sorted, tied values get
 * midranks, the ranks of `lower` are summed, and the standardised U is read from the normal
 * distribution.
 */
#include "analysis/criteria/rank_sum_test.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace velmora::criteria {

double RankSumLessPValue(std::span<const double> lower, std::span<const double> higher) {
  struct Value {
    double value;
    bool lower;
  };
  std::vector<Value> all;
  all.reserve(lower.size() + higher.size());
  for (const double value : lower) all.push_back({value, true});
  for (const double value : higher) all.push_back({value, false});
  // Only values are compared: the order among equal values does not matter, since they share one
  // midrank.
  std::sort(all.begin(), all.end(), [](const Value& a, const Value& b) { return a.value < b.value; });
  const double n = static_cast<double>(all.size());
  double rankSum = 0.0;
  double ties = 0.0;  // the sum of t^3 - t over the groups of t equal values
  for (std::size_t first = 0; first < all.size();) {
    std::size_t end = first;
    while (end < all.size() && all[end].value == all[first].value) ++end;
    // Zero-based positions first to end - 1 hold ranks first + 1 to end, whose mean this is; for
    // example, positions 2 and 3 tie at rank 3.5.
    const double midRank = (static_cast<double>(first + end) + 1.0) / 2.0;
    for (std::size_t i = first; i < end; ++i) {
      if (all[i].lower) rankSum += midRank;
    }
    const double t = static_cast<double>(end - first);
    ties += t * t * t - t;
    first = end;
  }
  const double nx = static_cast<double>(lower.size());
  const double ny = static_cast<double>(higher.size());
  const double u = rankSum - nx * (nx + 1.0) / 2.0;
  const double sigma = std::sqrt(nx * ny / 12.0 * ((n + 1.0) - ties / (n * (n - 1.0))));
  if (sigma == 0.0) return 1.0;  // every value equal: no evidence either way
  // Adding 1/2 is the continuity correction for P(U <= u); a small U, with `lower` tending
  // smaller, gives a negative z and a small p.
  const double z = (u - nx * ny / 2.0 + 0.5) / sigma;
  // 0.5 erfc(-z / sqrt 2) is the standard normal distribution function at z.
  return 0.5 * std::erfc(-z / std::numbers::sqrt2);
}

}  // namespace velmora::criteria
