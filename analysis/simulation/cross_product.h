#pragma once

#include <cmath>
#include <cstddef>
#include <span>
#include <vector>

namespace velmora::simulation {

// Sums of squares and cross-products of data that arrive a few rows at a
// time: after all rows, Sums()[i * Width() + j] (j <= i) is the sum over rows
// of x_i x_j, and ColumnSums()[i] the sum of x_i.
//
// Every sum is accumulated in one fixed order, independent of how the
// compiler vectorises the loops (no fused multiply-add: see the build flags),
// so the result is the same on every IEEE platform.
class CrossProductAccumulator {
 public:
  static constexpr std::size_t kTile = 4;
  // Rows best added at a time: few enough for a batch of them to stay in the
  // first-level cache while every block of the products passes over it.
  static constexpr std::size_t kBatchRows = 32;

  // `columns` data columns, padded internally to a multiple of kTile.
  // `wideVectors` lets it use 256-bit vector instructions where the
  // processor has them; the sums come out the same bits either way.
  explicit CrossProductAccumulator(std::size_t columns, bool wideVectors = true);

  // The width of `columns` columns padded to a multiple of kTile.
  static constexpr std::size_t WidthFor(std::size_t columns) { return (columns + kTile - 1) / kTile * kTile; }
  bool UsesWideVectors() const { return wide_; }

  std::size_t Width() const { return width_; }
  void Reset();

  // Adds `rows` rows of Width() values each (padding columns must be 0).
  void AddRows(const double* rows, std::size_t rows_count);
  // Adds the rows of Width() values each that `rows` point to, wherever
  // they are: rows drawn from a larger table need not be copied.
  void AddRows(std::span<const double* const> rows);

  const std::vector<double>& Sums() const { return sums_; }
  const std::vector<double>& ColumnSums() const { return columnSums_; }

  // The correlations of the first correlation.rows() columns of the `rows`
  // rows added, into the lower triangle of `correlation` (the upper one is
  // left as it is): the sums centred into (rows - 1) times the covariances,
  // then scaled. Exact enough where the columns' means are small beside
  // their spread (as for data centred near their mean beforehand).
  template <typename Matrix>
  void Correlation(double rows, Matrix& correlation) const {
    const auto covariance = [&](std::size_t i, std::size_t j) {
      return sums_[i * width_ + j] - columnSums_[i] * columnSums_[j] / rows;
    };
    const auto v = static_cast<std::size_t>(correlation.rows());
    std::vector<double> scale(v);  // each column's 1 / sqrt((rows - 1) x variance)
    for (std::size_t i = 0; i < v; ++i) scale[i] = 1.0 / std::sqrt(covariance(i, i));
    for (std::size_t j = 0; j < v; ++j) {
      for (std::size_t i = j; i < v; ++i) correlation(i, j) = covariance(i, j) * scale[i] * scale[j];
    }
  }

 private:
  bool wide_;
  std::size_t width_;
  std::vector<double> sums_;
  std::vector<double> columnSums_;
  std::vector<const double*> rowPointers_;  // the rows of a contiguous batch
};

}  // namespace velmora::simulation
