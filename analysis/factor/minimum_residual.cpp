#include "analysis/factor/minimum_residual.h"

#include <algorithm>
#include <cmath>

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
    return LeadingLoadings(solver_, factors_, Eigen::VectorXd::Ones(solver_.eigenvalues().size()), 0.0);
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
  return FitUniquenesses(
      [&](const Eigen::VectorXd& u, Eigen::VectorXd& gradient) { return residual(u, gradient); }, start, 1000,
      [&](const Eigen::VectorXd& u) {
        residual.Decompose(u);
        return residual.Loadings();
      });
}

}  // namespace velmora::factor
