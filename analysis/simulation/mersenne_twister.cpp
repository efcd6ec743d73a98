#include "analysis/simulation/mersenne_twister.h"

namespace velmora::simulation {
namespace {

constexpr std::size_t kShift = 156;
constexpr std::uint64_t kMatrix = 0xB5026F5AA96619E9ULL;
constexpr std::uint64_t kUpperMask = 0xFFFFFFFF80000000ULL;
constexpr std::uint64_t kLowerMask = 0x000000007FFFFFFFULL;

std::uint64_t Twist(std::uint64_t upper, std::uint64_t lower, std::uint64_t far) {
  const std::uint64_t y = (upper & kUpperMask) | (lower & kLowerMask);
  return far ^ (y >> 1) ^ ((y & 1) * kMatrix);
}

std::uint64_t Temper(std::uint64_t z) {
  z ^= (z >> 29) & 0x5555555555555555ULL;
  z ^= (z << 17) & 0x71D67FFFEDA60000ULL;
  z ^= (z << 37) & 0xFFF7EEE000000000ULL;
  return z ^ (z >> 43);
}

}  // namespace

MersenneTwister64::MersenneTwister64(std::seed_seq& seeds) {
  // The seeding of std::mersenne_twister_engine from a seed sequence: two
  // 32-bit words per state word, low word first.
  std::array<std::uint32_t, 2 * kStateSize> words{};
  seeds.generate(words.begin(), words.end());
  bool allZero = (words[0] & 0x80000000u) == 0 && words[1] == 0;
  for (std::size_t i = 0; i < kStateSize; ++i) {
    // cppcheck-suppress containerOutOfBounds ; words holds two per state word
    state_[i] = words[2 * i] | (std::uint64_t{words[2 * i + 1]} << 32);
    if (i > 0 && state_[i] != 0) allZero = false;
  }
  if (allZero) state_[0] = std::uint64_t{1} << 63;
}

MersenneTwister64::MersenneTwister64(result_type seed) {
  state_[0] = seed;
  for (std::size_t i = 1; i < kStateSize; ++i) {
    state_[i] = 6364136223846793005ULL * (state_[i - 1] ^ (state_[i - 1] >> 62)) + i;
  }
}

void MersenneTwister64::Refill() {
  // The recurrence in three runs so that no element depends on one written
  // in the same run at a distance the compiler cannot see.
  std::size_t i = 0;
  for (; i < kStateSize - kShift; ++i) {
    state_[i] = Twist(state_[i], state_[i + 1], state_[i + kShift]);
  }
  for (; i < kStateSize - 1; ++i) {
    state_[i] = Twist(state_[i], state_[i + 1], state_[i + kShift - kStateSize]);
  }
  state_[i] = Twist(state_[i], state_[0], state_[kShift - 1]);
  for (std::size_t k = 0; k < kStateSize; ++k) output_[k] = Temper(state_[k]);
  next_ = 0;
}

}  // namespace velmora::simulation
