#include "analysis/parallel/retention.h"

#include <algorithm>

namespace velmora::analysis {

namespace {

// Eigenvalues within this times the variables of 0 are 0: a singular
// matrix's null directions come out as rounding noise of either sign.
constexpr double kZeroEigenvalue = 1e-10;

}  // namespace

int RetainedCount(std::span<const double> actual, std::span<const double> random) {
  const std::size_t positions = std::min(actual.size(), random.size());
  const double zero = kZeroEigenvalue * static_cast<double>(std::max<std::size_t>(actual.size(), 1));
  std::size_t count = 0;
  while (count < positions && actual[count] > zero && actual[count] > random[count]) ++count;
  return static_cast<int>(count);
}

}  // namespace velmora::analysis
