/*
 * Chooses a number of factors by the Hull method. HullMethod fits maximum-likelihood models of 0
 * up to a bounded number of factors through LikelihoodModels, turns each model's chi-square excess
 * over its degrees of freedom into a CFI, and passes those CFIs with each model's parameter count
 * to HullChoice. HullChoice keeps the non-decreasing fits, prunes points until the upper hull
 * remains, and picks the inner point with the sharpest elbow.
 */
#include "analysis/criteria/hull_method.h"

#include <algorithm>
#include <limits>

#include "analysis/criteria/likelihood_models.h"

namespace velmora::criteria {
namespace {

// Whether point b lies on or below the line from a to c (a, c on either side).
bool OnOrBelow(std::size_t a, std::size_t b, std::size_t c, std::span<const double> fit,
               std::span<const double> complexity) {
  // The line from a to c is interpolated at b's complexity and compared with b's own fit.
  const double lineAtB =
      fit[a] + (fit[c] - fit[a]) * (complexity[b] - complexity[a]) / (complexity[c] - complexity[a]);
  return fit[b] <= lineAtB;
}

}  // namespace

std::optional<int> HullChoice(std::span<const double> fit, std::span<const double> complexity) {
  std::vector<std::size_t> hull;
  for (std::size_t m = 0; m < fit.size(); ++m) {
    // Example: fits 0.2, 0.9, 0.8, 1.0 keep indices 0, 1 and 3, since 0.8 falls below the 0.9 kept
    // before it.
    if (hull.empty() || fit[m] >= fit[hull.back()]) hull.push_back(m);
  }
  // The scan restarts after each removal because dropping point k gives k - 1 and k + 1 new
  // neighbours; it ends when a full pass drops nothing.
  for (bool dropped = true; dropped;) {
    dropped = false;
    for (std::size_t k = 1; k + 1 < hull.size(); ++k) {
      if (OnOrBelow(hull[k - 1], hull[k], hull[k + 1], fit, complexity)) {
        hull.erase(hull.begin() + static_cast<std::ptrdiff_t>(k));
        dropped = true;
        break;
      }
    }
  }
  std::optional<int> choice;
  double largest = 0.0;
  // Only inner points have slopes on both sides, so a hull of two or fewer points leaves choice
  // empty.
  for (std::size_t k = 1; k + 1 < hull.size(); ++k) {
    const std::size_t a = hull[k - 1];
    const std::size_t b = hull[k];
    const std::size_t c = hull[k + 1];
    // After a perfect fit the next point adds nothing: a slope of 0 makes
    // the ratio infinite, the sharpest elbow there is.
    const double before = (fit[b] - fit[a]) / (complexity[b] - complexity[a]);
    const double after = (fit[c] - fit[b]) / (complexity[c] - complexity[b]);
    // Example: fits 0, 0.9, 1.0 at complexities 0, 5, 9 give before = 0.18, after = 0.025 and a
    // ratio of 7.2 at the middle point.
    const double ratio = after > 0.0 ? before / after : std::numeric_limits<double>::infinity();
    // The strict comparison keeps the earlier point when ratios are equal, including two infinite
    // ones.
    if (!choice || ratio > largest) {
      choice = static_cast<int>(b);
      largest = ratio;
    }
  }
  return choice;
}

CriterionResult HullMethod(const analysis::SquareMatrix& correlation, std::size_t subjects, int mostFactors) {
  return HullMethod(LikelihoodModels(correlation, subjects), mostFactors);
}

CriterionResult HullMethod(const LikelihoodModels& models, int mostFactors) {
  // Raised to 2 so that three points can exist, then capped by the identified count, which wins
  // when it is below 2.
  const int most = std::min(std::max(mostFactors, 2), models.MostIdentifiedFactors());
  CriterionResult result;
  result.name = "hull";
  result.valuesLabel = "CFI of the maximum-likelihood model of 0, 1, ... factors";
  result.reference = "Lorenzo-Seva, Timmerman & Kiers (2011)";
  std::vector<LikelihoodModel> fitted;
  std::vector<double> complexity;
  const int p = models.Variables();
  for (int m = 0; m <= most; ++m) {
    fitted.push_back(models.Fit(m));
    // Free parameters of m factors: pm loadings less m(m - 1)/2 for the rotational freedom; for
    // example, p = 6 and m = 2 give 11.
    complexity.push_back(p * m - m * (m - 1) / 2.0);
  }
  // Example: with X_0 - d_0 = 200, a model with an excess of 20 gets a CFI of 1 - 20/200 = 0.9.
  const double nullExcess = fitted.front().test.statistic - fitted.front().test.degreesOfFreedom;
  for (const LikelihoodModel& model : fitted) {
    const double excess = std::max(model.test.statistic - model.test.degreesOfFreedom, 0.0);
    const double scale = std::max(nullExcess, excess);
    result.values.push_back(scale > 0.0 ? 1.0 - excess / scale : 1.0);
  }
  result.retain = HullChoice(result.values, complexity);
  std::string note = FitProblems(fitted);
  if (!result.retain) {
    // The hull message comes first, followed by any fit problems.
    note = "fewer than three models lie on the hull" + (note.empty() ? "" : "; " + note);
  }
  result.note = note;
  return result;
}

}  // namespace velmora::criteria
