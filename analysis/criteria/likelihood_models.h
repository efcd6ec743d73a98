#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "analysis/base/square_matrix.h"
#include "analysis/factor/maximum_likelihood.h"

namespace velmora::criteria {

// One maximum-likelihood factor model fitted for a criterion, and its test.
struct LikelihoodModel {
  int factors = 0;
  factor::ModelTest test;
  bool converged = true;     // always for zero factors, which need no search
  std::vector<int> heywood;  // variables (from 0) held at the least uniqueness
};

// Maximum-likelihood models of a correlation matrix of `subjects`
// observations, each the best of searches from several starting
// uniquenesses (the first one minus the squared multiple correlations) and
// tested against the saturated model (see factor::TestFactorModel). Throws std::invalid_argument unless the
// matrix has at least 3 variables and `subjects` exceeds them; the matrix must be positive definite.
class LikelihoodModels {
 public:
  LikelihoodModels(const analysis::SquareMatrix& correlation, std::size_t subjects);

  int Variables() const { return static_cast<int>(correlation_.rows()); }

  // The largest number of factors whose model has positive degrees of freedom.
  int MostIdentifiedFactors() const;

  // Fitted once and kept, so that criteria sharing the models share the
  // fits; not to be called from two threads at once.
  const LikelihoodModel& Fit(int factors) const;

 private:
  LikelihoodModel FitAfresh(int factors) const;

  mutable std::map<int, LikelihoodModel> fitted_;
  Eigen::MatrixXd correlation_;
  Eigen::VectorXd start_;
  std::size_t subjects_;
};

// "the 3-factor fit did not converge; the 4-factor fit is a Heywood case
// (variables 2, 7)" for the models that need saying so; empty when none does.
std::string FitProblems(const std::vector<LikelihoodModel>& models);

}  // namespace velmora::criteria
