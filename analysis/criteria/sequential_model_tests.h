#pragma once

#include <cstddef>

#include "analysis/base/square_matrix.h"
#include "analysis/criteria/criterion.h"
#include "analysis/criteria/likelihood_models.h"

namespace velmora::criteria {

// Sequential chi-square model tests: maximum-likelihood factor models of 0,
// 1, 2, ... factors, each tested against the saturated model with
// Bartlett's correction (see factor::TestFactorModel); retains the first
// number of factors whose model is not rejected at `alpha` (p >= alpha).
// The values are the p-values from 0 factors up to that one. Undecided when
// every model with positive degrees of freedom is rejected, or a model gives
// no test. Fits that did not converge or are Heywood cases are named in the
// note. `correlation` must be positive definite with at least 3 variables,
// `subjects` more than its variables and 0 < alpha < 1 (otherwise
// std::invalid_argument).
CriterionResult SequentialModelTests(const analysis::SquareMatrix& correlation, std::size_t subjects,
                                     double alpha);

// The same on models that other criteria (HullMethod) may share.
CriterionResult SequentialModelTests(const LikelihoodModels& models, double alpha);

}  // namespace velmora::criteria
