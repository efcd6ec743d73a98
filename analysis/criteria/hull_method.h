#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "analysis/base/square_matrix.h"
#include "analysis/criteria/criterion.h"
#include "analysis/criteria/likelihood_models.h"

namespace velmora::criteria {

// The Hull method (Lorenzo-Seva, Timmerman & Kiers 2011) on given points:
// solution m (from 0) has the fit fit[m] at the complexity complexity[m]
// (both in increasing order of m). Solutions fitting worse than a less
// complex one are dropped, then, repeatedly, any that lies on or below the
// line between its neighbours, leaving the upper convex hull; of the hull's
// inner points the one with the largest ratio of the slope before it to the
// slope after it is chosen. A solution as good as the one before is kept:
// the CFI stops at 1, and a perfectly fitting model followed by one no
// better has a flat segment after it, an infinite ratio, and is chosen
// (were the tie dropped, it would end the hull and could not be). Gives
// its m, or nothing when fewer than three points make the hull.
std::optional<int> HullChoice(std::span<const double> fit, std::span<const double> complexity);

// The Hull method with the comparative fit index of maximum-likelihood
// models of 0 .. mostFactors factors (lowered to the most with positive
// degrees of freedom, raised to 2) against their number of parameters,
// pm - m(m - 1)/2. The CFI is 1 - max(X_m - d_m, 0) / max(X_0 - d_0, X_m - d_m, 0)
// from the statistics X and degrees of freedom d of factor::TestFactorModel
// (1 where the denominator is 0). The authors take mostFactors as the number
// parallel analysis retains plus one; far beyond the true number several
// models reach the CFI's ceiling of 1 and the first of them, not the
// elbow, tends to be chosen. The values are the CFIs from 0
// factors up. Fits that did not converge or are Heywood cases are named in
// the note. `correlation` must be positive definite with at least 3
// variables and `subjects` more than its variables (otherwise
// std::invalid_argument).
CriterionResult HullMethod(const analysis::SquareMatrix& correlation, std::size_t subjects, int mostFactors);

// The same on models that other criteria (SequentialModelTests) may share.
CriterionResult HullMethod(const LikelihoodModels& models, int mostFactors);

}  // namespace velmora::criteria
