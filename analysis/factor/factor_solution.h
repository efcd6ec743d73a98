#pragma once

#include <Eigen/Dense>
#include <functional>
#include <vector>

#include "analysis/factor/bounded_minimizer.h"

namespace velmora::factor {

// The uniquenesses a fit may take: the lower bound keeps every variable's
// uniqueness, and so the model's covariance matrix, away from singular; a
// variable held at it is a Heywood case (its communality would reach or pass
// 1 otherwise).
inline constexpr double kLeastUniqueness = 0.005;
inline constexpr double kMostUniqueness = 1.0;

// A factor solution fitted to a correlation matrix: the uniquenesses it
// settled on, the unrotated loadings (variables x factors), how the search
// ended, and the variables (from 0) held at the least uniqueness.
struct FactorSolution {
  Eigen::VectorXd uniquenesses;
  Eigen::MatrixXd loadings;
  double discrepancy = 0.0;  // the fitted function's value at the solution
  int iterations = 0;
  bool converged = false;
  std::vector<int> heywood;

  // diag(loadings loadings^T)
  Eigen::VectorXd Communalities() const { return loadings.rowwise().squaredNorm(); }
};

// The variables whose uniqueness sits at the least allowed.
std::vector<int> HeywoodCases(const Eigen::VectorXd& uniquenesses);

// The loadings of the `factors` leading eigenvectors of a decomposition,
// largest eigenvalue first: column f is rowScale (element by element) times
// the eigenvector, times the square root of its eigenvalue less `shift`
// (0 when that is negative).
Eigen::MatrixXd LeadingLoadings(const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd>& solver, int factors,
                                const Eigen::VectorXd& rowScale, double shift);

// The loadings a fit gives at the given uniquenesses.
using LoadingsAt = std::function<Eigen::MatrixXd(const Eigen::VectorXd& uniquenesses)>;

// Searches the uniquenesses between kLeastUniqueness and kMostUniqueness
// from `start` for the least `discrepancy` (to a projected gradient of
// 1e-10, in at most `mostIterations` steps), and takes the loadings at the
// point found from `loadingsAt`.
FactorSolution FitUniquenesses(const SmoothFunction& discrepancy, const Eigen::VectorXd& start,
                               int mostIterations, const LoadingsAt& loadingsAt);

}  // namespace velmora::factor
