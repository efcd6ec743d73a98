#pragma once

#include <cstddef>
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

  // `columns` data columns, padded internally to a multiple of kTile.
  // `wideVectors` lets it use 256-bit vector instructions where the
  // processor has them; the sums come out the same bits either way.
  explicit CrossProductAccumulator(std::size_t columns, bool wideVectors = true);
  bool UsesWideVectors() const { return wide_; }

  std::size_t Width() const { return width_; }
  void Reset();

  // Adds `rows` rows of Width() values each (padding columns must be 0).
  void AddRows(const double* rows, std::size_t rows_count);

  const std::vector<double>& Sums() const { return sums_; }
  const std::vector<double>& ColumnSums() const { return columnSums_; }

 private:
  bool wide_;
  std::size_t width_;
  std::vector<double> sums_;
  std::vector<double> columnSums_;
};

}  // namespace velmora::simulation
