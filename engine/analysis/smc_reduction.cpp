/*
 * Reduce tries squared multiple correlations through a Cholesky inverse, and otherwise puts each
 * variable's largest absolute correlation on the diagonal.
 */
#include "engine/analysis/smc_reduction.h"

#include <algorithm>
#include <cmath>

namespace velmora::analysis {
namespace {

constexpr double kLargestInverseDiagonal = 1e12;

}  // namespace

bool SmcReducer::InverseDiagonal(const Eigen::MatrixXd& lowerCorrelation) {
  // LLT reads only the lower triangle, which matches input whose upper triangle is not kept.
  cholesky_.compute(lowerCorrelation);
  if (cholesky_.info() != Eigen::Success) return false;
  // (R^-1)_ii is the squared length of column i of L^-1, where R = L L^T.
  const Eigen::Index n = lowerCorrelation.rows();
  const Eigen::MatrixXd inverseFactor =
      cholesky_.matrixL().solve(Eigen::MatrixXd::Identity(n, n));
  for (Eigen::Index i = 0; i < n; ++i) {
    inverseDiagonal_[i] = inverseFactor.col(i).squaredNorm();
    // The negated test also fails on NaN, which sends Reduce to the fallback.
    if (!(inverseDiagonal_[i] <= kLargestInverseDiagonal)) return false;
  }
  return true;
}

bool SmcReducer::Reduce(Eigen::MatrixXd& lowerCorrelation, bool singular) {
  const Eigen::Index n = lowerCorrelation.rows();
  if (!singular && InverseDiagonal(lowerCorrelation)) {
    // For example, (R^-1)_ii = 4 gives an SMC of 1 - 1/4 = 0.75.
    for (Eigen::Index i = 0; i < n; ++i) lowerCorrelation(i, i) = 1.0 - 1.0 / inverseDiagonal_[i];
    return false;
  }
  for (Eigen::Index i = 0; i < n; ++i) {
    double largest = 0.0;
    for (Eigen::Index j = 0; j < n; ++j) {
      // Only the lower triangle is read, so each pair is taken from below the diagonal whichever
      // index is larger.
      if (j != i) largest = std::max(largest, std::abs(i > j ? lowerCorrelation(i, j) : lowerCorrelation(j, i)));
    }
    lowerCorrelation(i, i) = largest;  // the diagonal itself is never read here
  }
  return true;
}

}  // namespace velmora::analysis
