#pragma once

#include <cstdint>
#include <limits>
#include <span>
#include <utility>

#include "analysis/base/correlation_type.h"
#include "analysis/simulation/mersenne_twister.h"

namespace velmora::analysis {

// A whole number drawn uniformly from 0 to count - 1 (count >= 1). Draws at
// or above the largest multiple of count are drawn again, the rest reduced
// modulo count: exact, and the same on every platform, unlike
// std::uniform_int_distribution, whose algorithm each library chooses.
inline std::uint64_t UniformBelow(simulation::MersenneTwister64& bits, std::uint64_t count) {
  const std::uint64_t limit =
      std::numeric_limits<std::uint64_t>::max() - std::numeric_limits<std::uint64_t>::max() % count;
  std::uint64_t draw = bits();
  while (draw >= limit) draw = bits();
  return draw % count;
}

// A reference column drawn from a study's column into `out` (of the same
// length): with Permutation its values in an order drawn uniformly from all
// orders (Fisher-Yates, from the last place down), with Resample each place
// filled with a value drawn from the column with replacement. Missing
// values travel with the others.
template <typename T>
void DrawColumn(ReferenceData reference, std::span<const T> column, std::span<T> out,
                simulation::MersenneTwister64& bits) {
  const std::uint64_t n = column.size();
  if (reference == ReferenceData::Resample) {
    for (std::uint64_t r = 0; r < n; ++r) out[r] = column[UniformBelow(bits, n)];
    return;
  }
  for (std::uint64_t r = 0; r < n; ++r) out[r] = column[r];
  for (std::uint64_t r = n; r > 1; --r) std::swap(out[r - 1], out[UniformBelow(bits, r)]);
}

}  // namespace velmora::analysis
