/*
 * Counts positions from the first, stopping where the actual eigenvalue is not positive or is not
 * above the random one.
 */
#include "engine/analysis/retention.h"

#include <algorithm>

namespace velmora::analysis {

int RetainedCount(std::span<const double> actual, std::span<const double> random) {
  const std::size_t positions = std::min(actual.size(), random.size());
  std::size_t count = 0;
  while (count < positions && actual[count] > 0.0 && actual[count] > random[count]) ++count;
  return static_cast<int>(count);
}

}  // namespace velmora::analysis
