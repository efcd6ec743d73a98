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

// UniformBelow for one count drawn many times: the same numbers from the
// same bits, the remainder found without a division where the compiler has
// 128-bit integers, by multiplying with a fraction of 128 bits worked out
// once (Lemire, Kaser & Kurz 2019: exact for every 64-bit draw and count).
class UniformIndex {
 public:
  explicit UniformIndex(std::uint64_t count)
      : count_(count),
        limit_(std::numeric_limits<std::uint64_t>::max() - std::numeric_limits<std::uint64_t>::max() % count)
#ifdef __SIZEOF_INT128__
        ,
        fraction_(~Wide{0} / count + 1)
#endif
  {
  }

  std::uint64_t operator()(simulation::MersenneTwister64& bits) const {
    std::uint64_t draw = bits();
    while (draw >= limit_) draw = bits();
#ifdef __SIZEOF_INT128__
    // The fraction draw / count below 1 in 128 bits, times count: its whole part.
    const Wide fraction = fraction_ * draw;
    const Wide low = static_cast<Wide>(static_cast<std::uint64_t>(fraction)) * count_;
    const Wide high = static_cast<Wide>(static_cast<std::uint64_t>(fraction >> 64)) * count_;
    return static_cast<std::uint64_t>((high + (low >> 64)) >> 64);
#else
    return draw % count_;
#endif
  }

 private:
  std::uint64_t count_;
  std::uint64_t limit_;  // draws at or above it are drawn again (see UniformBelow)
#ifdef __SIZEOF_INT128__
  __extension__ typedef unsigned __int128 Wide;  // NOLINT(modernize-use-using): __extension__ needs typedef
  Wide fraction_;  // 2^128 / count rounded up (wrapping to 0 for count 1, which gives 0)
#endif
};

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
