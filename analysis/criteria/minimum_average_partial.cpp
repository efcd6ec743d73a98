#include "analysis/criteria/minimum_average_partial.h"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <string>

namespace velmora::criteria {
namespace {

// The mean over the off-diagonal entries of a correlation-like matrix of
// each entry to the given power.
double OffDiagonalMean(const Eigen::MatrixXd& matrix, PartialPower power) {
  const Eigen::Index v = matrix.rows();
  double sum = 0.0;
  for (Eigen::Index j = 0; j < v; ++j) {
    for (Eigen::Index i = 0; i < v; ++i) {
      if (i == j) continue;
      const double square = matrix(i, j) * matrix(i, j);
      sum += power == PartialPower::Squared ? square : square * square;
    }
  }
  return sum / (static_cast<double>(v) * static_cast<double>(v - 1));
}

}  // namespace

CriterionResult MinimumAveragePartial(const analysis::SquareMatrix& correlation, PartialPower power) {
  const bool squared = power == PartialPower::Squared;
  CriterionResult result{squared ? "map" : "map4",
                         {},
                         {},
                         std::string("average ") + (squared ? "squared" : "fourth-power") +
                             " partial correlation with 0, 1, ... components partialled out",
                         "",
                         squared ? "Velicer (1976)" : "Velicer, Eaton & Fava (2000)"};
  const Eigen::Index v = correlation.size;
  const Eigen::MatrixXd r = Eigen::Map<const Eigen::MatrixXd>(correlation.values.data(), v, v);
  const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> solver(r);
  result.values.push_back(OffDiagonalMean(r, power));
  Eigen::MatrixXd residual = r;
  for (Eigen::Index m = 1; m + 1 < v; ++m) {
    // The loadings of component m (largest first) taken out one at a time.
    const Eigen::Index column = v - m;
    const Eigen::VectorXd loading =
        solver.eigenvectors().col(column) * std::sqrt(std::max(0.0, solver.eigenvalues()[column]));
    residual.noalias() -= loading * loading.transpose();
    const Eigen::VectorXd scale = residual.diagonal().cwiseSqrt().cwiseInverse();
    const double average = OffDiagonalMean(scale.asDiagonal() * residual * scale.asDiagonal(), power);
    if (!std::isfinite(average)) {
      // A variable wholly explained by the components taken out has no partial correlation left.
      result.note = "the partial correlations are undefined with " + std::to_string(m) +
                    " or more components partialled out (a variable is explained wholly); compared up to " +
                    std::to_string(m - 1);
      break;
    }
    result.values.push_back(average);
  }
  // With all but the last component out, the residual has rank one and
  // every partial correlation is +-1: computed through its vanishing
  // diagonal the average would only gather rounding (about 1e-8).
  if (result.note.empty()) result.values.push_back(1.0);
  const auto smallest = std::min_element(result.values.begin(), result.values.end());
  result.retain = static_cast<int>(smallest - result.values.begin());
  return result;
}

}  // namespace velmora::criteria
