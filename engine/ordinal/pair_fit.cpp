#include "engine/ordinal/pair_fit.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velmora::ordinal {
namespace {

constexpr int kMostIterations = 200;
// Cell probabilities below this (rounding at a rho near +-1) are taken as it,
// which keeps the score finite and its sign right.
constexpr double kSmallestProbability = 1e-300;

using Grid = std::array<double, static_cast<std::size_t>(kTableStride* kTableStride)>;
using Cells = std::array<double, static_cast<std::size_t>(kMostCategories* kMostCategories)>;

struct Score {
  double value = 0.0;  // d log L / d rho
  double slope = 0.0;  // d^2 log L / d rho^2
};

// The score of the table at rho. The distribution function, its derivative
// in rho (the density) and the density's derivative are worked out once at
// each inner grid point; the border points are univariate or 0.
Score ScoreAt(double rho, const Cells& cells, const ItemThresholds& first, const ItemThresholds& second) {
  const BivariateNormalAtRho normal(rho);
  const int rows = first.categories + 1;
  const int columns = second.categories + 1;
  Grid cdf;
  Grid density;
  Grid densitySlope;
  for (int m = 0; m < rows; ++m) {
    const NormalBound& a = first.bounds[static_cast<std::size_t>(m)];
    for (int l = 0; l < columns; ++l) {
      const NormalBound& b = second.bounds[static_cast<std::size_t>(l)];
      const auto at = static_cast<std::size_t>(m * columns + l);
      cdf[at] = normal.Cdf(a, b);
      density[at] = normal.Density(a.x, b.x);
      densitySlope[at] = normal.DensityRhoDerivative(a.x, b.x, density[at]);
    }
  }
  Score score;
  for (int m = 1; m < rows; ++m) {
    for (int l = 1; l < columns; ++l) {
      const auto hi = static_cast<std::size_t>(m * columns + l);
      const auto lo = hi - static_cast<std::size_t>(columns);
      const double n = cells[static_cast<std::size_t>((m - 1) * second.categories + l - 1)];
      const double p = std::max(cdf[hi] - cdf[hi - 1] - cdf[lo] + cdf[lo - 1], kSmallestProbability);
      const double dp = density[hi] - density[hi - 1] - density[lo] + density[lo - 1];
      const double d2p = densitySlope[hi] - densitySlope[hi - 1] - densitySlope[lo] + densitySlope[lo - 1];
      const double ratio = dp / p;
      score.value += n * ratio;
      score.slope += n * (d2p / p - ratio * ratio);
    }
  }
  return score;
}

// The mean of the standard normal between two bounds: the score given to a
// category for the starting value.
double NormalScore(const NormalBound& lower, const NormalBound& upper) {
  const auto phi = [](double x) { return std::isinf(x) ? 0.0 : std::exp(-x * x / 2.0) / std::sqrt(2.0 * std::numbers::pi); };
  return (phi(lower.x) - phi(upper.x)) / (upper.below - lower.below);
}

// Pearson's correlation of the categories' normal scores over the table: a
// start near the estimate (somewhat smaller in size), kept off +-1.
double StartingRho(const Cells& cells, const ItemThresholds& first, const ItemThresholds& second) {
  double n = 0, sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
  for (int m = 0; m < first.categories; ++m) {
    const double a = NormalScore(first.bounds[static_cast<std::size_t>(m)], first.bounds[static_cast<std::size_t>(m + 1)]);
    for (int l = 0; l < second.categories; ++l) {
      const double b = NormalScore(second.bounds[static_cast<std::size_t>(l)], second.bounds[static_cast<std::size_t>(l + 1)]);
      const double count = cells[static_cast<std::size_t>(m * second.categories + l)];
      n += count;
      sa += count * a;
      sb += count * b;
      saa += count * a * a;
      sbb += count * b * b;
      sab += count * a * b;
    }
  }
  const double varianceProduct = (saa - sa * sa / n) * (sbb - sb * sb / n);
  if (!(varianceProduct > 0.0)) return 0.0;
  return std::clamp((sab - sa * sb / n) / std::sqrt(varianceProduct), -0.99, 0.99);
}

}  // namespace

PairFit FitPair(const CountTable& table, const ItemThresholds& first, const ItemThresholds& second) {
  PairFit fit;
  Cells cells{};
  for (int m = 0; m < first.categories; ++m) {
    for (int l = 0; l < second.categories; ++l) {
      const double count = table[static_cast<std::size_t>(m * kTableStride + l)];
      cells[static_cast<std::size_t>(m * second.categories + l)] = count;
      fit.corrected = fit.corrected || count == 0.0;
    }
  }
  double rho = StartingRho(cells, first, second);
  if (fit.corrected) {
    for (int cell = 0; cell < first.categories * second.categories; ++cell) {
      double& count = cells[static_cast<std::size_t>(cell)];
      if (count == 0.0) count = kEmptyCellCount;
    }
  }
  // The root lies in (lower, upper): the score is positive left of it.
  double lower = -1.0;
  double upper = 1.0;
  while (fit.iterations < kMostIterations) {
    const Score score = ScoreAt(rho, cells, first, second);
    ++fit.iterations;
    if (score.value == 0.0) break;
    (score.value > 0.0 ? lower : upper) = rho;
    double next = score.slope < 0.0 ? rho - score.value / score.slope : lower;
    if (!(next > lower && next < upper)) next = lower + (upper - lower) / 2.0;
    const double step = std::abs(next - rho);
    rho = next;
    if (step < kRhoTolerance) break;
  }
  fit.rho = rho;
  return fit;
}

}  // namespace velmora::ordinal
