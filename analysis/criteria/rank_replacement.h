#pragma once

#include <Eigen/Dense>
#include <cstdint>
#include <utility>
#include <vector>

namespace velmora::criteria {

// Gives each value of a column the value of the same rank in a sorted
// column, ranks taken in the order of the values, ties broken by row, in a
// time that grows linearly with the rows where sorting would take n log n:
// the values go to as many buckets of equal width over their range as there
// are rows (a bucket's index never falls as the value grows), which counts
// give the ranks each bucket spans. Where those ranks all carry one value,
// as nearly all do for items of a few categories, its rows take it at once;
// only the pairs of the other buckets are sorted. A population's columns
// are normal, so the buckets hold a few values each. The buffers are kept
// for the next column of as many rows.
class RankReplacement {
 public:
  explicit RankReplacement(std::size_t rows);

  void Replace(Eigen::Ref<Eigen::VectorXd> column, const Eigen::Ref<const Eigen::VectorXd>& sorted);

 private:
  using RankedValue = std::pair<double, std::uint32_t>;  // a value and its row: unique, so ranks are too

  std::vector<RankedValue> order_;      // the rows of the buckets that span several values
  std::vector<std::uint32_t> buckets_;  // each row's bucket
  std::vector<std::uint32_t> starts_;   // the first rank of each bucket, then the rows
  std::vector<std::uint32_t> next_;     // the next free place of each bucket in order_
  std::vector<std::uint32_t> mixed_;    // the buckets that span several values
};

}  // namespace velmora::criteria
