#include "analysis/ordinal/pair_fit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace velmora::ordinal {
namespace {

constexpr int kMostIterations = 200;
// Cell probabilities below this (rounding at a rho near +-1) are taken as it,
// which keeps the score's sign right; its size and slope are then no guide.
constexpr double kSmallestProbability = 1e-300;

using Grid = std::array<double, kTableStride * kTableStride>;
using Cells = std::array<double, static_cast<std::size_t>(kMostCategories) * kMostCategories>;

struct Score {
  double value = 0.0;    // d log L / d rho
  double slope = 0.0;    // d^2 log L / d rho^2
  bool floored = false;  // some cell's probability was raised to kSmallestProbability
};

// The score of the table at rho. The distribution function, its derivative
// in rho (the density) and the density's derivative are worked out once at
// each inner grid point; the border points are univariate or 0.
Score ScoreAt(double rho, const Cells& cells, const ItemThresholds& first, const ItemThresholds& second) {
  const BivariateNormalAtRho normal(rho);
  const auto rows = static_cast<std::size_t>(first.categories) + 1;
  const auto columns = static_cast<std::size_t>(second.categories) + 1;
  Grid cdf;
  Grid density;
  Grid densitySlope;
  for (std::size_t m = 0; m < rows; ++m) {
    const NormalBound& a = first.bounds[m];
    for (std::size_t l = 0; l < columns; ++l) {
      const NormalBound& b = second.bounds[l];
      const std::size_t at = m * columns + l;
      cdf[at] = normal.Cdf(a, b);
      density[at] = normal.Density(a.x, b.x);
      densitySlope[at] = normal.DensityRhoDerivative(a.x, b.x, density[at]);
    }
  }
  Score score;
  for (std::size_t m = 1; m < rows; ++m) {
    for (std::size_t l = 1; l < columns; ++l) {
      const std::size_t hi = m * columns + l;
      const std::size_t lo = hi - columns;
      const double n = cells[(m - 1) * (columns - 1) + l - 1];
      double p = cdf[hi] - cdf[hi - 1] - cdf[lo] + cdf[lo - 1];
      if (!(p > kSmallestProbability)) {
        p = kSmallestProbability;
        score.floored = true;
      }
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
  const auto phi = [](double x) {
    return std::isinf(x) ? 0.0 : std::exp(-x * x / 2.0) / std::sqrt(2.0 * std::numbers::pi);
  };
  return (phi(lower.x) - phi(upper.x)) / (upper.below - lower.below);
}

// A start close to the estimate from the categories' normal scores (the
// mean of the normal within each category): their covariance is about rho
// Var(a) Var(b), the first term of the bivariate normal's Hermite
// expansion. Kept off +-1.
double StartingRho(const Cells& cells, const ItemThresholds& first, const ItemThresholds& second) {
  const auto rows = static_cast<std::size_t>(first.categories);
  const auto columns = static_cast<std::size_t>(second.categories);
  std::array<double, kMostCategories> a{};
  std::array<double, kMostCategories> b{};
  for (std::size_t m = 0; m < rows; ++m) a[m] = NormalScore(first.bounds[m], first.bounds[m + 1]);
  for (std::size_t l = 0; l < columns; ++l) b[l] = NormalScore(second.bounds[l], second.bounds[l + 1]);
  double n = 0, sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
  for (std::size_t m = 0; m < rows; ++m) {
    for (std::size_t l = 0; l < columns; ++l) {
      const double count = cells[m * columns + l];
      n += count;
      sa += count * a[m];
      sb += count * b[l];
      saa += count * a[m] * a[m];
      sbb += count * b[l] * b[l];
      sab += count * a[m] * b[l];
    }
  }
  const double varianceProduct = (saa / n - sa * sa / (n * n)) * (sbb / n - sb * sb / (n * n));
  if (!(varianceProduct > 0.0)) return 0.0;
  return std::clamp((sab / n - sa * sb / (n * n)) / varianceProduct, -0.99, 0.99);
}

}  // namespace

ItemThresholds ThresholdsOf(const CategoryCounts& counts) {
  ItemThresholds thresholds;
  std::size_t present = 0;
  for (const std::size_t count : counts) present += count;
  int categories = 0;
  std::size_t below = 0;
  thresholds.bounds[0] = MakeBound(-std::numeric_limits<double>::infinity());
  for (const std::size_t count : counts) {
    if (count == 0) continue;
    ++categories;
    below += count;
    // The last category's upper bound is +infinity exactly, not Phi^-1(1).
    const double x = below == present
                         ? std::numeric_limits<double>::infinity()
                         : NormalQuantile(static_cast<double>(below) / static_cast<double>(present));
    thresholds.bounds[static_cast<std::size_t>(categories)] = MakeBound(x);
  }
  thresholds.categories = categories;
  return thresholds;
}

PairFit FitPair(const CountTable& table, const ItemThresholds& first, const ItemThresholds& second) {
  PairFit fit;
  Cells cells{};
  const auto rows = static_cast<std::size_t>(first.categories);
  const auto columns = static_cast<std::size_t>(second.categories);
  for (std::size_t m = 0; m < rows; ++m) {
    for (std::size_t l = 0; l < columns; ++l) {
      const double count = table[m * kTableStride + l];
      cells[m * columns + l] = count;
      fit.corrected = fit.corrected || count == 0.0;
    }
  }
  // Only a two-by-two table with an empty cell has its maximum at rho = +-1;
  // in a larger table an empty cell leaves the maximum inside (the items
  // keep their other cells to tell the correlation by), and counting it as
  // more than nothing would move the estimate.
  fit.corrected = fit.corrected && rows == 2 && columns == 2;
  double rho = StartingRho(cells, first, second);
  if (fit.corrected) {
    for (std::size_t cell = 0; cell < rows * columns; ++cell) {
      if (cells[cell] == 0.0) cells[cell] = kEmptyCellCount;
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
    // Newton's step where the log likelihood is concave. One this small is
    // taken as it stands, as it may round onto the bracket's end it starts
    // from; any other must land inside the bracket, or it is bisected.
    const bool concave = score.slope < 0.0 && !score.floored;
    double next = concave ? rho - score.value / score.slope : rho;
    const bool converged = concave && std::abs(next - rho) < kRhoTolerance;
    if (!converged && !(next > lower && next < upper)) next = lower + (upper - lower) / 2.0;
    const double step = std::abs(next - rho);
    rho = next;
    if (step < kRhoTolerance) break;
  }
  fit.rho = rho;
  return fit;
}

}  // namespace velmora::ordinal
