/*
 * Runs sequential chi-square tests on maximum-likelihood models from 0 factors up, through
 * LikelihoodModels. It stops at the first model not rejected at alpha, or at the first one that
 * gives no test. The note joins the reason no number was retained with the fit problems of every
 * model reached.
 */
#include "analysis/criteria/sequential_model_tests.h"

#include <stdexcept>
#include <vector>

#include "analysis/criteria/likelihood_models.h"

namespace velmora::criteria {

CriterionResult SequentialModelTests(const analysis::SquareMatrix& correlation, std::size_t subjects,
                                     double alpha) {
  // The negated comparison also rejects a NaN alpha; both overloads check, since either may be
  // called directly.
  if (!(alpha > 0.0 && alpha < 1.0)) throw std::invalid_argument("alpha must lie between 0 and 1");
  return SequentialModelTests(LikelihoodModels(correlation, subjects), alpha);
}

CriterionResult SequentialModelTests(const LikelihoodModels& models, double alpha) {
  if (!(alpha > 0.0 && alpha < 1.0)) throw std::invalid_argument("alpha must lie between 0 and 1");
  CriterionResult result;
  result.name = "smt";
  result.valuesLabel = "p-value of the chi-square test of the maximum-likelihood model of 0, 1, ... factors";
  result.reference = "Lawley (1940); Bartlett (1950); Auerswald & Moshagen (2019)";
  std::vector<LikelihoodModel> fitted;
  const int most = models.MostIdentifiedFactors();
  std::string undecided;
  for (int m = 0; m <= most; ++m) {
    // fitted keeps every model reached, including one that gave no test, so that FitProblems can
    // name it.
    fitted.push_back(models.Fit(m));
    const LikelihoodModel& model = fitted.back();
    if (!model.test.pValue) {
      undecided = "the " + std::to_string(m) + "-factor model could not be tested";
      break;
    }
    result.values.push_back(*model.test.pValue);
    if (*model.test.pValue >= alpha) {
      result.retain = m;
      break;
    }
  }
  // An unset retain with no undecided reason means the loop ran through `most` with every p-value
  // below alpha.
  if (!result.retain && undecided.empty()) {
    undecided = "every model up to " + std::to_string(most) +
                " factors (the most with positive degrees of freedom) is rejected";
  }
  const std::string problems = FitProblems(fitted);
  // The undecided reason comes first, then the fit problems, joined by "; " when both are present.
  result.note = undecided.empty() ? problems : problems.empty() ? undecided : undecided + "; " + problems;
  return result;
}

}  // namespace velmora::criteria
