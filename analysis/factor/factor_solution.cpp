/*
 * Builds a factor solution from a bounded search over the uniquenesses. FitUniquenesses minimises
 * the caller's discrepancy between kLeastUniqueness and kMostUniqueness, takes the loadings at the
 * point found from loadingsAt, and uses HeywoodCases to list the variables held at the lower
 * bound.
 */
#include "analysis/factor/factor_solution.h"

#include <algorithm>
#include <cmath>

namespace velmora::factor {

std::vector<int> HeywoodCases(const Eigen::VectorXd& uniquenesses) {
  std::vector<int> cases;
  for (Eigen::Index i = 0; i < uniquenesses.size(); ++i) {
    if (uniquenesses[i] <= kLeastUniqueness) cases.push_back(static_cast<int>(i));
  }
  return cases;
}

Eigen::MatrixXd LeadingLoadings(const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd>& solver, int factors,
                                const Eigen::VectorXd& rowScale, double shift) {
  const Eigen::Index p = solver.eigenvalues().size();
  Eigen::MatrixXd loadings(p, factors);
  for (int f = 0; f < factors; ++f) {
    // The solver sorts eigenvalues in ascending order, so factor f reads index p - 1 - f: for p =
    // 4, factor 0 takes k = 3 and factor 1 takes k = 2.
    const Eigen::Index k = p - 1 - f;
    loadings.col(f) = rowScale.cwiseProduct(solver.eigenvectors().col(k)) *
                      std::sqrt(std::max(solver.eigenvalues()[k] - shift, 0.0));
  }
  return loadings;
}

FactorSolution FitUniquenesses(const SmoothFunction& discrepancy, const Eigen::VectorXd& start,
                               int mostIterations, const LoadingsAt& loadingsAt) {
  const BoxMinimum minimum =
      MinimizeInBox(discrepancy, start, BoxLimits{kLeastUniqueness, kMostUniqueness, 1e-10, mostIterations});
  FactorSolution solution;
  solution.uniquenesses = minimum.point;
  // loadingsAt runs after the search ends, so the loadings belong to the point returned, not to
  // whichever trial point the discrepancy evaluated last.
  solution.loadings = loadingsAt(minimum.point);
  solution.discrepancy = minimum.value;
  solution.iterations = minimum.iterations;
  solution.converged = minimum.converged;
  solution.heywood = HeywoodCases(minimum.point);
  return solution;
}

}  // namespace velmora::factor
