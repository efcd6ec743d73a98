#include "analysis/parallel/smc_reduction.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmora::analysis {
namespace {

constexpr double kLargestInverseDiagonal = 1e12;
// Eigenvalues up to this times the variables count as 0, as in the check of
// a correlation matrix; a variable with more than kNullShare of its length
// in their eigenvectors is predicted exactly by the others.
constexpr double kNullEigenvalue = 1e-10;
constexpr double kNullShare = 1e-8;

}  // namespace

bool SmcReducer::InverseDiagonal(const Eigen::MatrixXd& lowerCorrelation) {
  cholesky_.compute(lowerCorrelation);
  if (cholesky_.info() != Eigen::Success) return false;
  // (R^-1)_ii is the squared length of column i of L^-1, where R = L L^T.
  const Eigen::Index n = lowerCorrelation.rows();
  const Eigen::MatrixXd inverseFactor = cholesky_.matrixL().solve(Eigen::MatrixXd::Identity(n, n));
  for (Eigen::Index i = 0; i < n; ++i) {
    inverseDiagonal_[i] = inverseFactor.col(i).squaredNorm();
    if (!(inverseDiagonal_[i] <= kLargestInverseDiagonal)) return false;
  }
  return true;
}

// A singular matrix's SMCs as the limit of those of matrices tending to it:
// 1 for a variable that the others predict exactly (its share of the null
// space is not 0), and for any other the squared multiple correlation on
// the rest, whose (R^-1)_ii then sums over the nonzero eigenvalues only.
void SmcReducer::LimitingInverseDiagonal(const Eigen::MatrixXd& lowerCorrelation) {
  const Eigen::Index n = lowerCorrelation.rows();
  eigen_.compute(lowerCorrelation);  // reads the lower triangle
  const Eigen::VectorXd& values = eigen_.eigenvalues();
  const Eigen::MatrixXd& vectors = eigen_.eigenvectors();
  const double tolerance = kNullEigenvalue * static_cast<double>(n);
  for (Eigen::Index i = 0; i < n; ++i) {
    double inNullSpace = 0.0;
    double inverse = 0.0;
    for (Eigen::Index k = 0; k < n; ++k) {
      const double share = vectors(i, k) * vectors(i, k);
      if (values[k] <= tolerance) {
        inNullSpace += share;
      } else {
        inverse += share / values[k];
      }
    }
    inverseDiagonal_[i] = inNullSpace > kNullShare ? std::numeric_limits<double>::infinity() : inverse;
  }
}

bool SmcReducer::Reduce(Eigen::MatrixXd& lowerCorrelation, bool singular) {
  const Eigen::Index n = lowerCorrelation.rows();
  if (!singular) {
    if (!InverseDiagonal(lowerCorrelation)) LimitingInverseDiagonal(lowerCorrelation);
    for (Eigen::Index i = 0; i < n; ++i) lowerCorrelation(i, i) = 1.0 - 1.0 / inverseDiagonal_[i];
    return false;
  }
  for (Eigen::Index i = 0; i < n; ++i) {
    double largest = 0.0;
    for (Eigen::Index j = 0; j < n; ++j) {
      if (j != i)
        largest = std::max(largest, std::abs(i > j ? lowerCorrelation(i, j) : lowerCorrelation(j, i)));
    }
    lowerCorrelation(i, i) = largest;  // the diagonal itself is never read here
  }
  return true;
}

}  // namespace velmora::analysis
