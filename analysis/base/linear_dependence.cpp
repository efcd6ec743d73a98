#include "analysis/base/linear_dependence.h"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>

namespace velmora::analysis {
namespace {

constexpr double kNegligibleTerm = 1e-8;

}  // namespace

std::vector<LinearDependence> LinearDependences(const SquareMatrix& correlation,
                                                std::span<const double> means,
                                                std::span<const double> deviations) {
  const int v = correlation.size;
  const bool dataUnits =
      means.size() == static_cast<std::size_t>(v) && deviations.size() == static_cast<std::size_t>(v);
  // The Cholesky factor of the independent variables' correlations, grown
  // one variable at a time: a variable's residual variance, after its
  // regression on those before it, is one minus the squared length of its
  // row of the factor.
  Eigen::MatrixXd factor = Eigen::MatrixXd::Zero(v, v);
  std::vector<int> kept;
  std::vector<LinearDependence> found;
  for (int k = 0; k < v; ++k) {
    const auto m = static_cast<Eigen::Index>(kept.size());
    Eigen::VectorXd with(m);
    for (Eigen::Index i = 0; i < m; ++i) with[i] = correlation(kept[static_cast<std::size_t>(i)], k);
    const Eigen::VectorXd row = factor.topLeftCorner(m, m).triangularView<Eigen::Lower>().solve(with);
    const double residual = 1.0 - row.squaredNorm();
    if (residual > kDependenceTolerance) {
      factor.block(m, 0, 1, m) = row.transpose();
      factor(m, m) = std::sqrt(residual);
      kept.push_back(k);
      continue;
    }
    // The regression weights in standard scores.
    const Eigen::VectorXd weights =
        factor.topLeftCorner(m, m).transpose().triangularView<Eigen::Upper>().solve(row);
    const double largest = weights.cwiseAbs().maxCoeff();
    LinearDependence dependence;
    dependence.column = k;
    dependence.dataUnits = dataUnits;
    if (dataUnits) dependence.constant = means[static_cast<std::size_t>(k)];
    for (Eigen::Index i = 0; i < m; ++i) {
      if (std::abs(weights[i]) < kNegligibleTerm * largest) continue;
      const int j = kept[static_cast<std::size_t>(i)];
      double coefficient = weights[i];
      if (dataUnits) {
        coefficient *= deviations[static_cast<std::size_t>(k)] / deviations[static_cast<std::size_t>(j)];
        dependence.constant -= coefficient * means[static_cast<std::size_t>(j)];
      }
      dependence.terms.push_back({j, coefficient});
    }
    // What is left of the means' rounding is no constant.
    if (dataUnits &&
        std::abs(dependence.constant) <= kNegligibleTerm * (std::abs(means[static_cast<std::size_t>(k)]) +
                                                            deviations[static_cast<std::size_t>(k)])) {
      dependence.constant = 0.0;
    }
    found.push_back(std::move(dependence));
  }
  return found;
}

}  // namespace velmora::analysis
