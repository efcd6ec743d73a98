/*
 * Repairs a correlation matrix that is not positive enough. It takes an eigen decomposition,
 * raises low eigenvalues to kSmoothingFloor, and rescales them so their sum equals the variable
 * count, the trace of any correlation matrix. It then rebuilds the matrix and normalises it back
 * to a unit diagonal. An empty matrix, or one whose smallest eigenvalue already meets the floor,
 * is returned unchanged.
 */
#include "analysis/ordinal/smoothing.h"

#include <Eigen/Eigenvalues>

#include <cmath>

namespace velmora::ordinal {

Smoothing SmoothToPositiveDefinite(Eigen::MatrixXd& correlation) {
  Smoothing smoothing;
  if (correlation.rows() == 0) return smoothing;
  const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> solver(correlation);
  Eigen::VectorXd values = solver.eigenvalues();  // ascending
  smoothing.smallestBefore = values(0);
  if (values(0) >= kSmoothingFloor) return smoothing;
  smoothing.applied = true;
  values = values.cwiseMax(kSmoothingFloor);
  values *= static_cast<double>(values.size()) / values.sum();
  const Eigen::MatrixXd& vectors = solver.eigenvectors();
  const Eigen::MatrixXd rebuilt = vectors * values.asDiagonal() * vectors.transpose();
  // To a unit diagonal, each pair from the upper triangle so that the
  // result is exactly symmetric.
  const Eigen::Index size = correlation.rows();
  for (Eigen::Index i = 0; i < size; ++i) {
    correlation(i, i) = 1.0;
    for (Eigen::Index j = i + 1; j < size; ++j) {
      // Dividing by the rebuilt diagonal's square roots turns the rebuilt covariance back into
      // correlations.
      correlation(i, j) = correlation(j, i) = rebuilt(i, j) / std::sqrt(rebuilt(i, i) * rebuilt(j, j));
    }
  }
  return smoothing;
}

}  // namespace velmora::ordinal
