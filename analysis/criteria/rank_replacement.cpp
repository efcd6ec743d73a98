#include "analysis/criteria/rank_replacement.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace velmora::criteria {
namespace {

// Buckets enough for a few distinct values: their counts and values take
// 12 KB, and each of the few buckets that span a change of value holds
// about rows / 1024 rows to sort.
constexpr std::size_t kFewBuckets = 1024;
// Buckets per distinct value beyond that: the buckets that span a change of
// value then hold at most one row in this many to sort.
constexpr std::size_t kBucketsPerValue = 16;

}  // namespace

RankReplacement::RankReplacement(std::size_t rows)
    : order_(rows), buckets_(rows), starts_(rows + 1), next_(rows), values_(rows) {}

void RankReplacement::Replace(Eigen::Ref<Eigen::VectorXd> column,
                              const Eigen::Ref<const Eigen::VectorXd>& sorted, std::size_t distinct) {
  const std::size_t rows = order_.size();
  if (rows == 0) return;
  std::size_t count = rows;  // many distinct values: a bucket per row
  if (distinct <= rows / kBucketsPerValue)
    count = std::min(rows, std::max(kFewBuckets, distinct * kBucketsPerValue));
  const double low = column.minCoeff();
  const double high = column.maxCoeff();
  const double scale = high > low ? static_cast<double>(count) / (high - low) : 0.0;
  const auto last = static_cast<std::uint32_t>(count - 1);
  std::fill_n(starts_.begin(), count + 1, 0U);
  for (std::size_t r = 0; r < rows; ++r) {
    const double place = (column[static_cast<Eigen::Index>(r)] - low) * scale;
    const std::uint32_t bucket = std::min(last, static_cast<std::uint32_t>(place));
    buckets_[r] = bucket;
    ++starts_[bucket + 1];
  }
  std::partial_sum(starts_.begin(), starts_.begin() + static_cast<std::ptrdiff_t>(count + 1),
                   starts_.begin());
  for (std::size_t b = 0; b < count; ++b) {
    next_[b] = starts_[b];
    if (starts_[b] == starts_[b + 1]) continue;  // empty: no row looks it up
    const double first = sorted[static_cast<Eigen::Index>(starts_[b])];
    values_[b] = first == sorted[static_cast<Eigen::Index>(starts_[b + 1]) - 1]
                     ? first
                     : std::numeric_limits<double>::quiet_NaN();
  }
  mixed_.clear();
  for (std::size_t r = 0; r < rows; ++r) {
    const std::uint32_t bucket = buckets_[r];
    // A NaN value (a bucket spanning several values, or a missing value in
    // `sorted`) takes the rows' ranks one by one, which gives the same.
    if (const double value = values_[bucket]; !std::isnan(value)) {
      column[static_cast<Eigen::Index>(r)] = value;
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
