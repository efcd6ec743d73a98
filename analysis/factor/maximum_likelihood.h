#pragma once

#include <Eigen/Dense>
#include <cstddef>
#include <optional>

#include "analysis/factor/factor_solution.h"

namespace velmora::factor {

// The maximum-likelihood solution of `factors` factors (at least 1) by
// Jöreskog's method: for given uniquenesses u the best loadings are
// diag(u)^1/2 times the leading eigenvectors of diag(u)^-1/2 R diag(u)^-1/2
// scaled by sqrt(theta_k - 1) (0 where theta_k < 1), and what is left of the
// discrepancy is sum over the remaining eigenvalues of theta_k - log theta_k
// - 1, whose gradient is diag(L L^T + diag(u) - R) / u^2. Searched over u
// (kLeastUniqueness..kMostUniqueness) from `start` by bounded quasi-Newton
// steps. `correlation` must be positive definite; only its lower triangle
// is read.
FactorSolution MaximumLikelihoodFit(const Eigen::MatrixXd& correlation, int factors,
                                    const Eigen::VectorXd& start);

// The degrees of freedom of a model of `factors` factors for `variables`
// variables: ((p - m)^2 - (p + m)) / 2, which may be 0 or negative.
int ModelDegreesOfFreedom(int variables, int factors);

// The likelihood-ratio test of a factor model against the saturated one.
// The discrepancy is that of the model's covariance matrix, L L^T with the
// correlation matrix's own (unit) diagonal: tr(S^-1 R) - log det(S^-1 R) - p
// (at a solution inside the bounds the same as the fitted discrepancy; for a
// Heywood case it is the discrepancy of the model as reported). For zero
// factors S is the identity and the discrepancy -log det R. The statistic is
// the discrepancy times Bartlett's multiplier N - 1 - (2p + 5)/6 - 2m/3 (0
// when negative); the p-value its chi-square upper tail, absent where the
// degrees of freedom are not positive or S is not positive definite.
struct ModelTest {
  double discrepancy = 0.0;
  double statistic = 0.0;
  int degreesOfFreedom = 0;
  std::optional<double> pValue;
};
ModelTest TestFactorModel(const Eigen::MatrixXd& correlation, const Eigen::MatrixXd& loadings,
                          std::size_t subjects);

}  // namespace velmora::factor
