/*
 * Repairs a correlation matrix in place when its smallest eigenvalue is below kSmoothingFloor. Low
 * eigenvalues are raised to the floor, the matrix is rebuilt and returned to a unit diagonal. The
 * result records the smallest eigenvalue before and whether repair happened.
 */
#include "engine/ordinal/smoothing.h"

#include <Eigen/Eigenvalues>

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
  // Rescaling makes the eigenvalues sum to the variable count, the trace of a correlation matrix.
  values *= static_cast<double>(values.size()) / values.sum();
  const Eigen::MatrixXd& vectors = solver.eigenvectors();
  Eigen::MatrixXd rebuilt = vectors * values.asDiagonal() * vectors.transpose();
  rebuilt = (rebuilt + rebuilt.transpose()).eval() / 2.0;  // exactly symmetric
  // Dividing each row and column by the square root of its diagonal entry restores ones on the
  // diagonal.
  const Eigen::VectorXd scale = rebuilt.diagonal().cwiseSqrt().cwiseInverse();
  correlation = scale.asDiagonal() * rebuilt * scale.asDiagonal();
  // s_i r_ij s_j and s_j r_ji s_i may round apart: keep the lower triangle's.
  correlation.triangularView<Eigen::StrictlyUpper>() = correlation.transpose();
  correlation.diagonal().setOnes();
  return smoothing;
}

}  // namespace velmora::ordinal
