#pragma once

#include <Eigen/Dense>

namespace velmora::analysis {

// Replaces the squared multiple correlations on the diagonal of a reduced
// correlation matrix (lower triangle, as SmcReducer leaves it) by the
// communalities of the one-factor minimum-residual solution, searched from
// uniquenesses one minus those correlations (see factor::MinimumResidualFit).
// Gives whether the search converged.
bool ReduceWithOneFactor(Eigen::MatrixXd& lowerReduced);

}  // namespace velmora::analysis
