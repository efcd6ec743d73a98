/*
 * Converts matrices to and from Eigen's type and computes the eigenvalues of symmetric ones.
 */
#include "analysis/base/symmetric_matrix.h"

#include <Eigen/Dense>
#include <iterator>

#include "analysis/base/eigen_matrix.h"

namespace velmora::analysis {

Eigen::MatrixXd ToEigen(const SquareMatrix& matrix) {
  Eigen::MatrixXd out(matrix.size, matrix.size);
  for (int i = 0; i < matrix.size; ++i) {
    for (int j = 0; j < matrix.size; ++j) out(i, j) = matrix(i, j);
  }
  return out;
}

// Each lower entry is mirrored into both halves, so the input's upper triangle is never read.
SquareMatrix FromLowerTriangle(const Eigen::MatrixXd& lower) {
  SquareMatrix out(static_cast<int>(lower.rows()));
  for (int i = 0; i < out.size; ++i) {
    for (int j = 0; j <= i; ++j) out(i, j) = out(j, i) = lower(i, j);
  }
  return out;
}

std::vector<double> EigenvaluesOf(const SquareMatrix& symmetric) {
  // Only the eigenvalues are requested, which Eigen returns in ascending order.
  Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> solver(ToEigen(symmetric), Eigen::EigenvaluesOnly);
  const Eigen::VectorXd& ascending = solver.eigenvalues();
  const double* first = ascending.data();
  const double* last = first + ascending.size();
  // Reverse iterators over the ascending values give largest first: {0.2, 0.8, 2.0} becomes {2.0,
  // 0.8, 0.2}.
  return std::vector<double>(std::make_reverse_iterator(last), std::make_reverse_iterator(first));
}

}  // namespace velmora::analysis
