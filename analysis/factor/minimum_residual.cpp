#include "analysis/factor/minimum_residual.h"

#include <algorithm>
#include <cmath>

#include "analysis/factor/bounded_minimizer.h"

namespace velmora::factor {
namespace {

// R - diag(u), lower triangle, and its eigen decomposition, kept between
// calls so that a search allocates once.
class ResidualFunction {
 public:
  ResidualFunction(const Eigen::MatrixXd& correlation, int factors)
      : correlation_(correlation), factors_(factors), solver_(correlation.rows()) {}

  double operator()(const Eigen::VectorXd& uniquenesses, Eigen::VectorXd& gradient) {
    Decompose(uniquenesses);
    const Eigen::VectorXd& ascending = solver_.eigenvalues();
    const Eigen::Index p = ascending.size();
    double remaining = 0.0;
    for (Eigen::Index k = 0; k < p - factors_; ++k) remaining += ascending[k] * ascending[k];
    // A leading eigenvalue below 0 gives a loading of 0: its square counts
    // as left over.
    for (Eigen::Index k = p - factors_; k < p; ++k) remaining += std::pow(std::min(ascending[k], 0.0), 2);
    const Eigen::MatrixXd loadings = Loadings();
    for (Eigen::Index i = 0; i < p; ++i) {
      gradient[i] = 2.0 * (loadings.row(i).squaredNorm() + uniquenesses[i] - correlation_(i, i));
    }
    return remaining;
  }

  void Decompose(const Eigen::VectorXd& uniquenesses) {
    reduced_ = correlation_;
    reduced_.diagonal() -= uniquenesses;
    solver_.compute(reduced_);  // reads the lower triangle
  }

  // The leading eigenvectors scaled by the square roots of their (positive) eigenvalues.
  Eigen::MatrixXd Loadings() const {
    const Eigen::Index p = solver_.eigenvalues().size();
    Eigen::MatrixXd loadings(p, factors_);
    for (int f = 0; f < factors_; ++f) {
      const Eigen::Index k = p - 1 - f;
      loadings.col(f) = solver_.eigenvectors().col(k) * std::sqrt(std::max(solver_.eigenvalues()[k], 0.0));
    }
    return loadings;
  }

 private:
  const Eigen::MatrixXd& correlation_;
  int factors_;
  Eigen::MatrixXd reduced_;
  Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> solver_;
};

}  // namespace

FactorSolution MinimumResidualFit(const Eigen::MatrixXd& correlation, int factors,
                                  const Eigen::VectorXd& start) {
  ResidualFunction residual(correlation, factors);
  const BoxMinimum minimum = MinimizeInBox(
      [&](const Eigen::VectorXd& u, Eigen::VectorXd& gradient) { return residual(u, gradient); }, start,
      BoxLimits{kLeastUniqueness, kMostUniqueness, 1e-10, 1000});
  residual.Decompose(minimum.point);
  FactorSolution solution;
  solution.uniquenesses = minimum.point;
  solution.loadings = residual.Loadings();
  solution.discrepancy = minimum.value;
  solution.iterations = minimum.iterations;
  solution.converged = minimum.converged;
  solution.heywood = HeywoodCases(minimum.point);
  return solution;
}

}  // namespace velmora::factor
