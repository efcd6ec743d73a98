#include "analysis/factor/maximum_likelihood.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "analysis/factor/chi_square_tail.h"

namespace velmora::factor {
namespace {

// The scaled matrix diag(u)^-1/2 R diag(u)^-1/2 and its eigen
// decomposition, kept between calls so that a search allocates once.
class LikelihoodFunction {
 public:
  LikelihoodFunction(const Eigen::MatrixXd& correlation, int factors)
      : correlation_(correlation), factors_(factors), solver_(correlation.rows()) {}

  double operator()(const Eigen::VectorXd& uniquenesses, Eigen::VectorXd& gradient) {
    Decompose(uniquenesses);
    const Eigen::VectorXd& ascending = solver_.eigenvalues();
    const Eigen::Index p = ascending.size();
    double remaining = 0.0;
    for (Eigen::Index k = 0; k < p - factors_; ++k) {
      if (!(ascending[k] > 0.0)) return std::numeric_limits<double>::infinity();
      remaining += ascending[k] - std::log(ascending[k]) - 1.0;
    }
    const Eigen::MatrixXd loadings = Loadings(uniquenesses);
    for (Eigen::Index i = 0; i < p; ++i) {
      gradient[i] = (loadings.row(i).squaredNorm() + uniquenesses[i] - correlation_(i, i)) /
                    (uniquenesses[i] * uniquenesses[i]);
    }
    return remaining;
  }

  void Decompose(const Eigen::VectorXd& uniquenesses) {
    const Eigen::VectorXd scale = uniquenesses.cwiseSqrt().cwiseInverse();
    // Entry (i, j) is R_ij / sqrt(u_i u_j): the lower triangle needs R's alone.
    scaled_ = scale.asDiagonal() * correlation_ * scale.asDiagonal();
    solver_.compute(scaled_);  // reads the lower triangle
  }

  // The scaled matrix's leading eigenvectors scaled back by sqrt(u), each
  // times the square root of its eigenvalue less 1.
  Eigen::MatrixXd Loadings(const Eigen::VectorXd& uniquenesses) const {
    return LeadingLoadings(solver_, factors_, uniquenesses.cwiseSqrt(), 1.0);
  }

 private:
  const Eigen::MatrixXd& correlation_;
  int factors_;
  Eigen::MatrixXd scaled_;
  Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> solver_;
};

}  // namespace

FactorSolution MaximumLikelihoodFit(const Eigen::MatrixXd& correlation, int factors,
                                    const Eigen::VectorXd& start) {
  LikelihoodFunction likelihood(correlation, factors);
  return FitUniquenesses(
      [&](const Eigen::VectorXd& u, Eigen::VectorXd& gradient) { return likelihood(u, gradient); }, start,
      2000,
      [&](const Eigen::VectorXd& u) {
        likelihood.Decompose(u);
        return likelihood.Loadings(u);
      });
}

int ModelDegreesOfFreedom(int variables, int factors) {
  const int fewer = variables - factors;
  return (fewer * fewer - (variables + factors)) / 2;
}

ModelTest TestFactorModel(const Eigen::MatrixXd& correlation, const Eigen::MatrixXd& loadings,
                          std::size_t subjects) {
  const Eigen::Index p = correlation.rows();
  const auto m = static_cast<int>(loadings.cols());
  const Eigen::MatrixXd full = correlation.selfadjointView<Eigen::Lower>();
  Eigen::MatrixXd model = loadings * loadings.transpose();
  model.diagonal() = full.diagonal();
  ModelTest test;
  test.degreesOfFreedom = ModelDegreesOfFreedom(static_cast<int>(p), m);
  // S^-1 R has the eigenvalues of C^-1 R C^-T for S = C C^T; its trace and
  // log determinant follow from them.
  const Eigen::LLT<Eigen::MatrixXd> cholesky(model);
  if (cholesky.info() != Eigen::Success) {
    test.discrepancy = std::numeric_limits<double>::quiet_NaN();
    test.statistic = test.discrepancy;
    return test;
  }
  Eigen::MatrixXd whitened = cholesky.matrixL().solve(full);
  whitened = cholesky.matrixL().solve(whitened.transpose()).eval();
  const Eigen::VectorXd theta =
      Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd>(whitened, Eigen::EigenvaluesOnly).eigenvalues();
  if (!(theta.minCoeff() > 0.0)) {
    test.discrepancy = std::numeric_limits<double>::quiet_NaN();
    test.statistic = test.discrepancy;
    return test;
  }
  test.discrepancy = (theta.array() - theta.array().log() - 1.0).sum();
  const double multiplier = static_cast<double>(subjects) - 1.0 - (2.0 * static_cast<double>(p) + 5.0) / 6.0 -
                            2.0 * static_cast<double>(m) / 3.0;
  test.statistic = std::max(test.discrepancy * multiplier, 0.0);
  if (test.degreesOfFreedom > 0) test.pValue = ChiSquareUpperTail(test.statistic, test.degreesOfFreedom);
  return test;
}

}  // namespace velmora::factor
