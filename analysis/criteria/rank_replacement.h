#pragma once

#include <Eigen/Dense>
#include <cstdint>
#include <utility>
#include <vector>

namespace velmora::criteria {

// Gives each value of a column the value of the same rank in a sorted
// column, ranks taken in the order of the values, ties broken by row, in a
// time that grows linearly with the rows where sorting would take n log n:
// the values go to buckets of equal width over their range (a bucket's
// index never falls as the value grows), which counts give the ranks each
// bucket spans. Where those ranks all carry one value its rows take it at
// once; only the pairs of the other buckets are sorted. With as many
// buckets as rows a bucket holds a few of a population's normal values;
// where the sorted column has only a few distinct values, as items of a few
// categories have, fewer buckets (whose counts stay in the first-level
// cache) leave only those that span a change of value to be sorted. The
// buffers are kept for the next column of as many rows.
class RankReplacement {
 public:
  explicit RankReplacement(std::size_t rows);

  // `distinct`: at most how many distinct values `sorted` holds.
  void Replace(Eigen::Ref<Eigen::VectorXd> column, const Eigen::Ref<const Eigen::VectorXd>& sorted,
               std::size_t distinct);

 private:
  using RankedValue = std::pair<double, std::uint32_t>;  // a value and its row: unique, so ranks are too

  std::vector<RankedValue> order_;      // the rows of the buckets that span several values
  std::vector<std::uint32_t> buckets_;  // each row's bucket
  std::vector<std::uint32_t> starts_;   // the first rank of each bucket, then the rows
  std::vector<std::uint32_t> next_;     // the next free place of each bucket in order_
  std::vector<double> values_;          // each bucket's one value, NaN where it spans several
  std::vector<std::uint32_t> mixed_;    // the buckets that span several values
};

}  // namespace velmora::criteria
