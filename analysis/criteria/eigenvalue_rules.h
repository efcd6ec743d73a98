#pragma once

#include <span>

#include "analysis/criteria/criterion.h"

namespace velmora::criteria {

// The rules that compare each eigenvalue of the correlation matrix
// (`eigenvalues`, largest first, possibly only the leading ones of
// `variables`) with a threshold.

// Kaiser's rule: the eigenvalues above 1. Values: the eigenvalues. Always
// carries a note that it is not recommended, for it retains too many
// factors with many variables and too few with few.
CriterionResult Kaiser(std::span<const double> eigenvalues, int variables);

// The empirical Kaiser criterion (Braeken & van Assen 2017): eigenvalue j
// is compared with the reference max(1, (1 + sqrt(V/N))^2 (V - sum of the
// eigenvalues before j) / (V - j + 1)), the largest eigenvalue expected
// under j - 1 factors; the leading eigenvalues above their references are
// retained. Values: the references.
CriterionResult EmpiricalKaiser(std::span<const double> eigenvalues, int variables, int subjects);

}  // namespace velmora::criteria
