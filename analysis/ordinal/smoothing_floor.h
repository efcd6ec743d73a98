#pragma once

namespace velmora::ordinal {

// The smallest eigenvalue a smoothed correlation matrix is given: a matrix
// with a smaller one is smoothed (see SmoothToPositiveDefinite).
inline constexpr double kSmoothingFloor = 1e-8;

}  // namespace velmora::ordinal
