#include "analysis/criteria/rank_replacement.h"

#include <algorithm>
#include <numeric>

namespace velmora::criteria {

RankReplacement::RankReplacement(std::size_t rows)
    : order_(rows), buckets_(rows), starts_(rows + 1), next_(rows) {}

void RankReplacement::Replace(Eigen::Ref<Eigen::VectorXd> column,
                              const Eigen::Ref<const Eigen::VectorXd>& sorted) {
  const std::size_t rows = order_.size();
  const double low = column.minCoeff();
  const double high = column.maxCoeff();
  const double scale = high > low ? static_cast<double>(rows) / (high - low) : 0.0;
  for (std::size_t r = 0; r < rows; ++r) {
    const double place = (column[static_cast<Eigen::Index>(r)] - low) * scale;
    buckets_[r] = std::min(static_cast<std::uint32_t>(rows - 1), static_cast<std::uint32_t>(place));
  }
  std::fill(starts_.begin(), starts_.end(), 0U);
  for (const std::uint32_t bucket : buckets_) ++starts_[bucket + 1];
  std::partial_sum(starts_.begin(), starts_.end(), starts_.begin());
  std::copy(starts_.begin(), starts_.end() - 1, next_.begin());
  mixed_.clear();
  for (std::size_t r = 0; r < rows; ++r) {
    const std::uint32_t bucket = buckets_[r];
    const auto first = static_cast<Eigen::Index>(starts_[bucket]);
    if (sorted[first] == sorted[static_cast<Eigen::Index>(starts_[bucket + 1]) - 1]) {
      column[static_cast<Eigen::Index>(r)] = sorted[first];
      continue;
    }
    if (next_[bucket] == starts_[bucket]) mixed_.push_back(bucket);
    order_[next_[bucket]++] = {column[static_cast<Eigen::Index>(r)], static_cast<std::uint32_t>(r)};
  }
  for (const std::uint32_t bucket : mixed_) {
    const auto begin = order_.begin() + starts_[bucket];
    const auto end = order_.begin() + starts_[bucket + 1];
    std::sort(begin, end);
    for (auto ranked = begin; ranked != end; ++ranked)
      column[ranked->second] = sorted[ranked - order_.begin()];
  }
}

}  // namespace velmora::criteria
