#pragma once

#include <span>

namespace velmora::analysis {

// The number of factors to retain: the leading positions, counted from the
// first, whose actual eigenvalue is positive (beyond 1e-10 times the
// positions, the rounding of a singular matrix's zeros) and exceeds the
// random one; counting stops at the first position where it does not (or
// where either list ends). A factor whose eigenvalue is not positive explains nothing,
// however far below it the random one lies.
int RetainedCount(std::span<const double> actual, std::span<const double> random);

}  // namespace velmora::analysis
