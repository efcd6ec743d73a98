#pragma once

#include <Eigen/Dense>

#include "analysis/factor/factor_solution.h"

namespace velmora::factor {

// The minimum-residual (unweighted least squares) solution of `factors`
// factors: the loadings L whose L L^T comes closest, in the sum of squares,
// to the off-diagonal correlations. Searched over the uniquenesses u
// (kLeastUniqueness..kMostUniqueness) from `start`: for given u the best
// loadings are the leading eigenvectors of R - diag(u) scaled by the square
// roots of their eigenvalues (0 for a negative one), and the sum of squares
// left, sum over the remaining eigenvalues theta_k^2, has the gradient
// 2 diag(L L^T + diag(u) - R). At the minimum u = 1 - diag(L L^T) within the
// bounds, so this is also the minimum of the off-diagonal residuals alone.
// Reads the lower triangle of `correlation` only. The discrepancy is the sum
// of squares over the whole matrix.
FactorSolution MinimumResidualFit(const Eigen::MatrixXd& correlation, int factors,
                                  const Eigen::VectorXd& start);

}  // namespace velmora::factor
