#pragma once

#include <cstdint>

#include <span>
#include "analysis/simulation/mersenne_twister.h"

namespace velmora::simulation {

// Standard normal variates by the ziggurat method (256 layers) on the bits of
// the 64-bit Mersenne Twister. Only + - * / and sqrt on doubles, plus the portable
// exp/log, are involved, so a given engine state gives the same variates on
// every IEEE platform. About 99% of the variates cost one 64-bit draw.
class NormalGenerator {
 public:
  explicit NormalGenerator(MersenneTwister64& bits) noexcept : bits_(&bits) {}

  double operator()() noexcept;

  // Fills `out` with independent variates, in order.
  void Fill(std::span<double> out) noexcept;

  // A uniform variate in (0, 1] from the same bits.
  double OpenUnitUniform() noexcept;

 private:
  double Edge(std::uint64_t draw, double x) noexcept;
  double Tail(bool negative) noexcept;

  MersenneTwister64* bits_;
};

}  // namespace velmora::simulation
