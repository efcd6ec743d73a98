#include "analysis/simulation/normal_generator.h"

#include <array>
#include <cmath>

#include "analysis/simulation/portable_math.h"

namespace velmora::simulation {
namespace {

constexpr int kLayers = 256;
// Start of the tail and the common area of every layer under exp(-x^2/2)
// for 256 layers (Marsaglia and Tsang, 2000).
constexpr double kTailStart = 3.6541528853610088;
constexpr double kLayerArea = 4.92867323399e-3;
constexpr double kTwoToMinus53 = 0x1.0p-53;
constexpr double kSign[2] = {1.0, -1.0};

// Converts a value below 2^63 (exactly, as it has at most 53 bits); the
// signed conversion is one instruction where the unsigned one is several.
double ToDouble(std::uint64_t bits) {
  return static_cast<double>(static_cast<std::int64_t>(bits));
}

double Density(double x) {
  return PortableExp(-0.5 * x * x);
}

// Layer i covers x in [0, edge[i]] and heights [height[i], height[i + 1]];
// layer 0 is the base strip together with the tail beyond kTailStart.
struct Ziggurat {
  std::array<double, kLayers + 1> edge{};
  std::array<double, kLayers + 1> height{};

  Ziggurat() {
    edge[0] = kLayerArea / Density(kTailStart);
    edge[1] = kTailStart;
    for (int i = 1; i < kLayers - 1; ++i) {
      edge[i + 1] = std::sqrt(-2.0 * PortableLog(kLayerArea / edge[i] + Density(edge[i])));
    }
    // cppcheck-suppress containerOutOfBounds ; the tables hold kLayers + 1 entries
    edge[kLayers] = 0.0;
    for (int i = 0; i < kLayers; ++i) height[i] = Density(edge[i]);
    // cppcheck-suppress containerOutOfBounds
    height[kLayers] = 1.0;
  }
};

const Ziggurat& Tables() {
  static const Ziggurat tables;
  return tables;
}

}  // namespace

double NormalGenerator::OpenUnitUniform() noexcept {
  return ToDouble(((*bits_)() >> 11) + 1) * kTwoToMinus53;
}

double NormalGenerator::Tail(bool negative) noexcept {
  double a = 0.0;
  double b = 0.0;
  do {
    a = -PortableLog(OpenUnitUniform()) / kTailStart;
    b = -PortableLog(OpenUnitUniform());
  } while (b + b < a * a);
  return negative ? -(kTailStart + a) : kTailStart + a;
}

// The rare case of a draw outside the inner rectangle of its layer.
double NormalGenerator::Edge(std::uint64_t draw, double x) noexcept {
  const int layer = static_cast<int>(draw & 0xFF);
  const bool negative = (draw & 0x100) != 0;
  if (layer == 0) return Tail(negative);
  const Ziggurat& z = Tables();
  const double y =
      z.height[layer] + ToDouble((*bits_)() >> 11) * kTwoToMinus53 * (z.height[layer + 1] - z.height[layer]);
  if (y < Density(x)) return negative ? -x : x;
  return (*this)();
}

double NormalGenerator::operator()() noexcept {
  double value = 0.0;
  Fill(std::span<double>(&value, 1));
  return value;
}

void NormalGenerator::Fill(std::span<double> out) noexcept {
  const Ziggurat& z = Tables();
  for (double& value : out) {
    const std::uint64_t draw = (*bits_)();
    const int layer = static_cast<int>(draw & 0xFF);
    const double x = ToDouble(draw >> 11) * kTwoToMinus53 * z.edge[layer];
    if (x < z.edge[layer + 1]) {
      value = x * kSign[(draw >> 8) & 1];  // no branch on a coin toss
    } else {
      value = Edge(draw, x);
    }
  }
}

}  // namespace velmora::simulation
