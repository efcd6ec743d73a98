/*
 * Fits and caches maximum-likelihood factor models of one correlation matrix. The constructor
 * checks the size and subject count, copies the matrix and derives starting uniquenesses from the
 * reduced matrix's diagonal. Fit computes each number of factors once through FitAfresh and keeps
 * it in a map, so that HullMethod and SequentialModelTests read the same fits. FitProblems turns
 * the convergence, Heywood and test flags of fitted models into one note.
 */
#include "analysis/criteria/likelihood_models.h"

#include <optional>
#include <stdexcept>

#include "analysis/parallel/actual_eigenvalues.h"

namespace velmora::criteria {

LikelihoodModels::LikelihoodModels(const analysis::SquareMatrix& correlation, std::size_t subjects)
    : correlation_(correlation.size, correlation.size), start_(correlation.size), subjects_(subjects) {
  const int p = correlation.size;
  if (p < 3) throw std::invalid_argument("factor models need at least 3 variables");
  if (subjects <= static_cast<std::size_t>(p))
    throw std::invalid_argument("factor models need more subjects than variables");
  const analysis::ReducedMatrix reduced = analysis::ReduceWithSmc(correlation);
  for (int i = 0; i < p; ++i) {
    for (int j = 0; j < p; ++j) correlation_(i, j) = correlation(i, j);
    // Example: a diagonal entry of 0.64 in the reduced matrix gives a starting uniqueness of 0.36.
    start_[i] = 1.0 - reduced.matrix(i, i);
  }
}

int LikelihoodModels::MostIdentifiedFactors() const {
  const auto p = static_cast<int>(correlation_.rows());
  int most = 0;
  while (factor::ModelDegreesOfFreedom(p, most + 1) > 0) ++most;
  return most;
}

const LikelihoodModel& LikelihoodModels::Fit(int factors) const {
  // try_emplace inserts a default model only for a new key; fitted is then true and the fit fills
  // it, so a repeated call returns the cached entry. References into a std::map stay valid as
  // later fits are added.
  const auto [place, fitted] = fitted_.try_emplace(factors);
  if (fitted) place->second = FitAfresh(factors);
  return place->second;
}

LikelihoodModel LikelihoodModels::FitAfresh(int factors) const {
  LikelihoodModel model;
  model.factors = factors;
  if (factors == 0) {
    // Zero factors take an empty loading matrix and are tested without a search, so converged
    // keeps its default of true.
    model.test = factor::TestFactorModel(correlation_, Eigen::MatrixXd(correlation_.rows(), 0), subjects_);
    return model;
  }
  // The likelihood of many factors can have several local maxima, inside
  // the bounds as well as at them: the search starts from one minus the
  // squared multiple correlations, from those shrunk for m factors of p
  // variables by 1 - m / 2p, and from flat uniquenesses of 0.5 and 0.9, and
  // keeps the best converged solution (the best of all when none converged).
  const double p = static_cast<double>(correlation_.rows());
  // Example: for 2 factors of 8 variables, the second start is start_ * 0.875.
  const Eigen::VectorXd starts[] = {start_, start_ * (1.0 - 0.5 * factors / p),
                                    Eigen::VectorXd::Constant(correlation_.rows(), 0.5),
                                    Eigen::VectorXd::Constant(correlation_.rows(), 0.9)};
  std::optional<factor::FactorSolution> best;
  for (const Eigen::VectorXd& start : starts) {
    factor::FactorSolution solution = factor::MaximumLikelihoodFit(correlation_, factors, start);
    // A converged solution beats an unconverged one whatever its discrepancy; between equals the
    // lower discrepancy wins, and on a tie the earlier start is kept.
    const bool better = !best || (solution.converged && !best->converged) ||
                        (solution.converged == best->converged && solution.discrepancy < best->discrepancy);
    if (better) best = std::move(solution);
  }
  // At least one start was tried, so best is set here.
  const factor::FactorSolution& solution = *best;
  model.test = factor::TestFactorModel(correlation_, solution.loadings, subjects_);
  model.converged = solution.converged;
  model.heywood = solution.heywood;
  return model;
}

std::string FitProblems(const std::vector<LikelihoodModel>& models) {
  std::string problems;
  const auto add = [&](const std::string& problem) { problems += (problems.empty() ? "" : "; ") + problem; };
  for (const LikelihoodModel& model : models) {
    const std::string fit = "the " + std::to_string(model.factors) + "-factor fit";
    if (!model.converged) add(fit + " did not converge");
    if (!model.heywood.empty()) {
      std::string variables;
      // Heywood indices are stored from 0 and shown from 1.
      for (const int v : model.heywood) variables += (variables.empty() ? "" : ", ") + std::to_string(v + 1);
      std::string heywood = fit + " is a Heywood case (variable";
      heywood += model.heywood.size() > 1 ? "s " : " ";
      heywood += variables;
      heywood += ')';
      add(heywood);
    }
    // A model without a p-value is named only when it has positive degrees of freedom.
    if (!model.test.pValue && model.test.degreesOfFreedom > 0) {
      add(fit + " gives no test: its covariance matrix is not positive definite");
    }
  }
  return problems;
}

}  // namespace velmora::criteria
