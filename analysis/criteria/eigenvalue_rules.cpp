/*
 * Applies Kaiser's rule and the empirical Kaiser criterion. Both count the leading eigenvalues
 * above a threshold through LeadingAbove. When every eigenvalue given is above its threshold but
 * fewer than `variables` were given, no count is returned, and a note asks for the rest.
 */
#include "analysis/criteria/eigenvalue_rules.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace velmora::criteria {
namespace {

// The number of leading eigenvalues above their thresholds, or nothing when
// every given one is above and the list stops short of the variables (the
// next one, not given, might be above too).
std::optional<int> LeadingAbove(std::span<const double> eigenvalues, std::span<const double> thresholds,
                                int variables) {
  std::size_t count = 0;
  while (count < eigenvalues.size() && eigenvalues[count] > thresholds[count]) ++count;
  // When all `variables` eigenvalues were given and all are above, the count equals variables.
  if (count == eigenvalues.size() && static_cast<int>(count) < variables) return std::nullopt;
  return static_cast<int>(count);
}

std::string ShortListNote(std::size_t given) {
  return "every one of the " + std::to_string(given) +
         " eigenvalues given lies above its threshold: the ones not given are needed to decide";
}

}  // namespace

CriterionResult Kaiser(std::span<const double> eigenvalues, int variables) {
  CriterionResult result{"kaiser",
                         {},
                         {eigenvalues.begin(), eigenvalues.end()},
                         "eigenvalue of the correlation matrix",
                         "",
                         "Kaiser (1960)"};
  const std::vector<double> ones(eigenvalues.size(), 1.0);
  result.retain = LeadingAbove(eigenvalues, ones, variables);
  result.note = result.retain
                    ? "not recommended: it retains too many factors when there are many variables and "
                      "too few when there are few; reported for comparison only"
                    : ShortListNote(eigenvalues.size());
  return result;
}

CriterionResult EmpiricalKaiser(std::span<const double> eigenvalues, int variables, int subjects) {
  CriterionResult result{"ekc", {},
                         {},    "reference eigenvalue: the largest expected under one factor fewer",
                         "",    "Braeken & van Assen (2017)"};
  const double p = variables;
  // spread = (1 + sqrt(p/n))^2: for p = 10 and n = 250, sqrt(0.04) = 0.2 and spread = 1.44.
  const double spread = std::pow(1.0 + std::sqrt(p / subjects), 2.0);
  double before = 0.0;  // the sum of the eigenvalues before position j
  for (std::size_t j = 0; j < eigenvalues.size(); ++j) {
    // Position j's threshold is spread times the mean of the eigenvalues left after the first j,
    // floored at 1. At j = 0 that is 1.44 * 10/10 = 1.44. The thresholds themselves are reported
    // as the values.
    result.values.push_back(std::max(1.0, spread * (p - before) / (p - static_cast<double>(j))));
    before += eigenvalues[j];
  }
  result.retain = LeadingAbove(eigenvalues, result.values, variables);
  if (!result.retain) result.note = ShortListNote(eigenvalues.size());
  return result;
}

}  // namespace velmora::criteria
