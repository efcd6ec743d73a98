#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace velmora::simulation {

// Sums of squares and cross-products of columns of whole numbers, exact:
// each column's values are given shifted to 0 ... range (its smallest value
// taken away, which changes no correlation), held in 16 bits, multiplied in
// 32 and summed in 64. Integer sums do not depend on the order of adding,
// so the compiler may vectorise them as it likes and every machine gets the
// same bits; the correlations are formed in double from the exact sums.
//
// Bounds (checked by Fits): with range <= kMostRange a product is below
// 2^22 and a block of kBlockRows products below 2^30, so the 32-bit sums of
// a block cannot overflow; with rows x range <= kMostRowsTimesRange every
// sum and rows x sum(xy) - sum(x) sum(y) stays below 2^62.
class WholeCrossProducts {
 public:
  static constexpr std::int64_t kMostRange = 2047;
  static constexpr std::int64_t kMostRowsTimesRange = std::int64_t{1} << 31;
  static constexpr std::size_t kBlockRows = 256;

  // Whether `rows` rows of values spanning at most `range` are summed exactly.
  static constexpr bool Fits(std::int64_t rows, std::int64_t range) {
    return rows >= 0 && range >= 0 && range <= kMostRange && rows * range <= kMostRowsTimesRange;
  }

  // `columns` columns of `rows` values each (Fits(rows, range) for the
  // range of the values to come). `wideVectors` lets it use 256-bit vector
  // instructions where the processor has them; the sums are exact either way.
  WholeCrossProducts(std::size_t columns, std::size_t rows, bool wideVectors = true);

  bool UsesWideVectors() const { return wide_; }

  // Column c's values, each 0 ... range, to be filled before Sum().
  std::span<std::int16_t> Column(std::size_t c) { return {values_.data() + c * stride_, rows_}; }

  // Sums the columns as they now are.
  void Sum();

  // After Sum(): sum over rows of x_i x_j (j <= i) and of x_i.
  std::int64_t Sum(std::size_t i, std::size_t j) const { return sums_[i * columns_ + j]; }
  std::int64_t ColumnSum(std::size_t i) const { return columnSums_[i]; }

  // After Sum(): the correlations of the columns into the lower triangle of
  // `correlation` (columns x columns; the upper one is left as it is), from
  // rows x sum(xy) - sum(x) sum(y), which is exact.
  template <typename Matrix>
  void Correlation(Matrix& correlation) const {
    const auto n = static_cast<std::int64_t>(rows_);
    const auto centred = [&](std::size_t i, std::size_t j) {
      return static_cast<double>(n * Sum(i, j) - ColumnSum(i) * ColumnSum(j));
    };
    std::vector<double> scale(columns_);  // each column's 1 / sqrt(rows^2 x variance)
    for (std::size_t i = 0; i < columns_; ++i) scale[i] = 1.0 / std::sqrt(centred(i, i));
    for (std::size_t j = 0; j < columns_; ++j) {
      for (std::size_t i = j; i < columns_; ++i) {
        correlation(i, j) = centred(i, j) * scale[i] * scale[j];
      }
    }
  }

 private:
  bool wide_;
  std::size_t columns_;
  std::size_t rows_;
  std::size_t stride_;  // rows rounded up to whole blocks, the rest zeros
  std::vector<std::int16_t> values_;
  std::vector<std::int64_t> sums_;
  std::vector<std::int64_t> columnSums_;
};

}  // namespace velmora::simulation
