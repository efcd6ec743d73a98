/*
 * Replaces a reduced matrix's diagonal in place by one-factor minimum-residual communalities,
 * fitted on the matrix with ones on its diagonal, starting from uniquenesses of one minus the old
 * diagonal.
 */
#include "analysis/parallel/one_factor_reduction.h"

#include "analysis/factor/minimum_residual.h"

namespace velmora::analysis {

bool ReduceWithOneFactor(Eigen::MatrixXd& lowerReduced) {
  const Eigen::VectorXd start = Eigen::VectorXd::Ones(lowerReduced.rows()) - lowerReduced.diagonal();
  lowerReduced.diagonal().setOnes();
  const factor::FactorSolution solution = factor::MinimumResidualFit(lowerReduced, 1, start);
  lowerReduced.diagonal() = solution.Communalities();
  return solution.converged;
}

}  // namespace velmora::analysis
