#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "analysis/ordinal/bivariate_normal.h"
#include "analysis/ordinal/ordinal_column.h"

namespace velmora::ordinal {

// A pair's contingency table: counts[first * kTableStride + second], by the
// items' categories among those present; the last row and column take the
// rows where an item is missing and are not read, so that the table fills in
// one pass with no test per row.
inline constexpr std::size_t kTableStride = kMostCategories + 1;
inline constexpr std::uint8_t kAbsentInTable = kMostCategories;
using CountTable = std::array<std::uint32_t, kTableStride * kTableStride>;

// An item's thresholds: bounds[0] = -infinity, bounds[m] = Phi^-1 of the
// proportion of the item's present rows in categories below m, and
// bounds[categories] = +infinity.
struct ItemThresholds {
  int categories = 0;
  std::array<NormalBound, kMostCategories + 1> bounds{};
};

// How many of an item's present values fall in each category; the
// thresholds of its categories that hold any (the others are dropped).
using CategoryCounts = std::array<std::size_t, kMostCategories>;
ItemThresholds ThresholdsOf(const CategoryCounts& counts);

// Every empty cell of a two-by-two table with an empty cell counts this
// much in the likelihood (a continuity correction): such a table's
// likelihood is largest at rho = +-1, which no sample supports. Larger
// tables are taken as they are; one whose items never disagree in order
// gives the bracket's end, as close to +-1 as kRhoTolerance.
inline constexpr double kEmptyCellCount = 0.5;
// The estimate is taken when a step of the root search moves rho less than this.
inline constexpr double kRhoTolerance = 1e-10;

struct PairFit {
  double rho = 0.0;
  int iterations = 0;      // evaluations of the score and its slope
  bool corrected = false;  // a two-by-two table with an empty cell
};

// The maximum likelihood correlation of a pair with both items' thresholds
// fixed: the root of the score (the log likelihood's derivative in rho) by
// Newton's method kept inside a bracket, falling back to bisection where a
// step would leave it. The table needs at least one row. Each cell's
// probability is a difference of distribution values exact to about 1e-16,
// so where corrected cells far off the diagonal have probabilities near
// 1e-8 (perfectly dependent items) rho is exact to about 1e-9 only.
PairFit FitPair(const CountTable& table, const ItemThresholds& first, const ItemThresholds& second);

}  // namespace velmora::ordinal
