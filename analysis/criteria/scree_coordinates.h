#pragma once

#include <span>

#include "analysis/criteria/criterion.h"

namespace velmora::criteria {

// Two non-graphical readings of the scree (Raiche, Walls, Magis, Riopel &
// Blais 2013), on the eigenvalues of the correlation matrix (all V of them,
// largest first) and the random eigenvalues of a parallel analysis
// (`random`, as many), the bound both respect.

// Optimal coordinates: position i is retained, counting from the first,
// while its eigenvalue is at least the one predicted there by the straight
// line through the eigenvalues at i + 1 and V, and at least the random one.
// Values: the predictions at positions 1 to V - 2.
CriterionResult OptimalCoordinates(std::span<const double> eigenvalues, std::span<const double> random);

// Acceleration factor: the second difference e(i+1) - 2 e(i) + e(i-1) at
// positions 2 to V - 1; the elbow is where it is largest among the positions
// whose preceding eigenvalue is at least the random one, and the positions
// before the elbow are retained (the first, should two be equal). Values:
// the second differences at positions 2 to V - 1.
CriterionResult AccelerationFactor(std::span<const double> eigenvalues, std::span<const double> random);

}  // namespace velmora::criteria
