#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <random>

namespace velmora::simulation {

// The 64-bit Mersenne Twister, output for output the sequence of
// std::mt19937_64 (which the C++ standard fixes), but generated a whole state
// block at a time so that the twist and the tempering run as simple loops
// the compiler can vectorise: several times faster than the standard
// library's engine, which the simulation draws billions of numbers from.
class MersenneTwister64 {
 public:
  using result_type = std::uint64_t;
  static constexpr std::size_t kStateSize = 312;

  explicit MersenneTwister64(std::seed_seq& seeds);
  explicit MersenneTwister64(result_type seed);

  static constexpr result_type min() { return 0; }
  static constexpr result_type max() { return std::numeric_limits<result_type>::max(); }

  result_type operator()() {
    if (next_ == kStateSize) Refill();
    return output_[next_++];
  }

 private:
  void Refill();

  std::array<std::uint64_t, kStateSize> state_{};
  std::array<std::uint64_t, kStateSize> output_{};
  std::size_t next_ = kStateSize;
};

}  // namespace velmora::simulation
