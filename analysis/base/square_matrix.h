/*
 * A dense matrix of doubles stored row by row in one zero-filled vector. Element (row, column)
 * sits at row * size + column, so (1, 2) of a 3 x 3 matrix is index 5. Indices are not checked.
 */
#pragma once

#include <cstddef>
#include <vector>

namespace velmora::analysis {

// A square matrix of doubles, row by row.
struct SquareMatrix {
  int size = 0;
  std::vector<double> values;

  explicit SquareMatrix(int n = 0)
      : size(n), values(static_cast<std::size_t>(n) * static_cast<std::size_t>(n), 0.0) {}

  double& operator()(int row, int column) { return values[Index(row, column)]; }
  double operator()(int row, int column) const { return values[Index(row, column)]; }

 private:
  std::size_t Index(int row, int column) const {
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(size) + static_cast<std::size_t>(column);
  }
};

}  // namespace velmora::analysis
