#pragma once

#include <Eigen/Core>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "analysis/ordinal/pair_fit.h"

namespace velmora::ordinal {

// Why a matrix could not be estimated: an item with fewer than 2 categories
// present (other is -1, rows its present rows), or a pair with fewer than 3
// rows where both are present. Indices into the columns given.
struct PolychoricProblem {
  enum class Reason { OneCategory, FewPairRows } reason;
  int item;
  int other;
  std::size_t rows;
};

// Polychoric correlation matrices (tetrachoric where both items of a pair
// have two categories), one per call to Estimate, reusing what it allocates.
//
// Two steps: each item's thresholds from the cumulative proportions of its
// own present rows (categories that no row holds are dropped, so a column may
// use any codes below kMostCategories); then each pair's table from the rows
// where both are present, every empty cell of a table with an empty cell
// counted as kEmptyCellCount, and rho by maximum likelihood with the
// thresholds fixed (FitPair).
class PolychoricEstimator {
 public:
  explicit PolychoricEstimator(int variables);

  // columns[i][row]: category of item i, or kMissingCategory; all columns
  // the same length. The pairs are handed out over `threads` threads; the
  // result is bit-identical on any thread count. Gives the problem instead
  // of a matrix when there is one (Correlation() is then all NaN). Throws
  // std::invalid_argument for columns that break these rules.
  std::optional<PolychoricProblem> Estimate(std::span<const std::span<const std::uint8_t>> columns,
                                            int threads);

  const Eigen::MatrixXd& Correlation() const { return correlation_; }  // full symmetric, ones on the diagonal
  int CorrectedPairs() const;                                          // pairs whose table had an empty cell
  std::size_t FewestPairRows() const;
  std::size_t MostPairRows() const;
  long long Iterations() const;  // score evaluations over all pairs
  const ItemThresholds& Thresholds(int item) const { return thresholds_[static_cast<std::size_t>(item)]; }

 private:
  struct PairResult {
    PairFit fit;
    std::size_t rows = 0;
  };

  // Codes item i's column by its present categories into dense_ and sets its
  // thresholds; gives the number of present categories and present rows.
  std::pair<int, std::size_t> CodeItem(int item, std::span<const std::uint8_t> column);
  void EstimatePair(std::size_t pair, CountTable& table);

  int variables_;
  std::size_t rows_ = 0;
  std::vector<ItemThresholds> thresholds_;
  std::vector<std::uint8_t> dense_;  // item by item: category among the present ones, or kAbsentInTable
  std::vector<std::pair<int, int>> pairs_;
  std::vector<PairResult> results_;
  Eigen::MatrixXd correlation_;
};

}  // namespace velmora::ordinal
