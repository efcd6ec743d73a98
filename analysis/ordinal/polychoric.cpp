/*
 * Builds polychoric correlation matrices in two passes. Each item's column is first recoded to
 * dense category indices, and its thresholds are set from its own counts. Then every pair's
 * contingency table is counted from those codes and fitted by FitPair, with the pairs spread over
 * threads. Each pair job writes only its own results_ slot and only reads dense_ and thresholds_,
 * which is why the outcome does not depend on the thread count. The summary getters reflect the
 * last call to Estimate.
 */
#include "analysis/ordinal/polychoric.h"

#include <algorithm>
#include <array>
#include <limits>
#include <stdexcept>
#include <string>

#include "analysis/simulation/monte_carlo.h"

namespace velmora::ordinal {
namespace {

// Pairs with fewer rows than this where both items are present are not fitted, and Estimate then
// reports FewPairRows.
constexpr std::size_t kFewestPairRows = 3;

}  // namespace

PolychoricEstimator::PolychoricEstimator(int variables)
    : variables_(variables),
      thresholds_(static_cast<std::size_t>(std::max(variables, 0))),
      correlation_(Eigen::MatrixXd::Identity(variables, variables)) {
  if (variables < 0) throw std::invalid_argument("a negative number of variables");
  // Pairs are listed with i < j in row-major order; for example, 3 variables give (0,1), (0,2),
  // (1,2), each with one results_ slot.
  for (int i = 0; i < variables; ++i) {
    for (int j = i + 1; j < variables; ++j) pairs_.emplace_back(i, j);
  }
  results_.resize(pairs_.size());
}

std::pair<int, std::size_t> PolychoricEstimator::CodeItem(int item, std::span<const std::uint8_t> column) {
  CategoryCounts counts{};
  for (const std::uint8_t code : column) {
    if (code == kMissingCategory) continue;
    // A code at or above kMostCategories would index past counts.
    if (code >= kMostCategories) {
      throw std::invalid_argument("category " + std::to_string(code) + " of column " + std::to_string(item) +
                                  " is not below " + std::to_string(kMostCategories));
    }
    ++counts[code];
  }
  // With 256 entries, any byte, including kMissingCategory, maps without a bound check. Missing
  // and unused codes go to kAbsentInTable, the table's unread last row or column. For example,
  // present codes {1, 4} become 0 and 1.
  std::array<std::uint8_t, 256> dense;
  dense.fill(kAbsentInTable);
  int categories = 0;
  for (std::size_t code = 0; code < counts.size(); ++code) {
    if (counts[code] > 0) dense[code] = static_cast<std::uint8_t>(categories++);
  }
  // ThresholdsOf skips empty categories in the same order, so dense index m lies between bounds[m]
  // and bounds[m+1].
  thresholds_[static_cast<std::size_t>(item)] = ThresholdsOf(counts);
  std::size_t present = 0;
  for (const std::size_t count : counts) present += count;
  std::uint8_t* out = dense_.data() + static_cast<std::size_t>(item) * rows_;
  for (std::size_t row = 0; row < rows_; ++row) out[row] = dense[column[row]];
  return {categories, present};
}

void PolychoricEstimator::EstimatePair(std::size_t pair, CountTable& table) {
  const auto [i, j] = pairs_[pair];
  const std::uint8_t* first = dense_.data() + static_cast<std::size_t>(i) * rows_;
  const std::uint8_t* second = dense_.data() + static_cast<std::size_t>(j) * rows_;
  // Alternate rows go to two tables, so that runs of rows in the same cell
  // do not wait on each other's increments.
  std::array<CountTable, 2> halves{};
  std::size_t row = 0;
  // Takes rows two at a time; with an odd count, the last row is added after the loop.
  for (; row + 1 < rows_; row += 2) {
    ++halves[0][first[row] * kTableStride + second[row]];
    ++halves[1][first[row + 1] * kTableStride + second[row + 1]];
  }
  if (row < rows_) ++halves[0][first[row] * kTableStride + second[row]];
  for (std::size_t cell = 0; cell < table.size(); ++cell) table[cell] = halves[0][cell] + halves[1][cell];
  const ItemThresholds& a = thresholds_[static_cast<std::size_t>(i)];
  const ItemThresholds& b = thresholds_[static_cast<std::size_t>(j)];
  PairResult& result = results_[pair];
  result.rows = 0;
  // Only cells below both items' category counts are summed, which leaves out every row where
  // either item is absent.
  for (std::size_t m = 0; m < static_cast<std::size_t>(a.categories); ++m) {
    for (std::size_t l = 0; l < static_cast<std::size_t>(b.categories); ++l)
      result.rows += table[m * kTableStride + l];
  }
  // A pair too small to fit keeps a default PairFit, and Estimate rejects it afterwards.
  result.fit = result.rows < kFewestPairRows ? PairFit{} : FitPair(table, a, b);
}

std::optional<PolychoricProblem> PolychoricEstimator::Estimate(
    std::span<const std::span<const std::uint8_t>> columns, int threads) {
  if (columns.size() != static_cast<std::size_t>(variables_)) {
    throw std::invalid_argument(std::to_string(columns.size()) + " columns for " +
                                std::to_string(variables_) + " variables");
  }
  rows_ = columns.empty() ? 0 : columns[0].size();
  for (const auto& column : columns) {
    if (column.size() != rows_) throw std::invalid_argument("columns of different lengths");
  }
  dense_.resize(static_cast<std::size_t>(variables_) * rows_);
  // On any problem the whole matrix is set to NaN, so no partial result from this call can be read
  // as an estimate.
  const auto fail = [this](PolychoricProblem problem) {
    correlation_.setConstant(std::numeric_limits<double>::quiet_NaN());
    return problem;
  };
  for (int item = 0; item < variables_; ++item) {
    const auto [categories, present] = CodeItem(item, columns[static_cast<std::size_t>(item)]);
    if (categories < 2) return fail({PolychoricProblem::Reason::OneCategory, item, -1, present});
  }
  // Each callable returned by the factory carries its own scratch table, reused across the pairs
  // it runs.
  simulation::RunJobs(pairs_.size(), threads, [this](bool) {
    return [this, table = CountTable{}](std::size_t pair) mutable { EstimatePair(pair, table); };
  });
  // Checked only after all pairs have run, so the first failing pair in pair order is the one
  // reported.
  for (std::size_t pair = 0; pair < pairs_.size(); ++pair) {
    if (results_[pair].rows < kFewestPairRows) {
      return fail({PolychoricProblem::Reason::FewPairRows, pairs_[pair].first, pairs_[pair].second,
                   results_[pair].rows});
    }
  }
  // Reset from the identity because an earlier failed call leaves the matrix all NaN.
  correlation_.setIdentity();
  for (std::size_t pair = 0; pair < pairs_.size(); ++pair) {
    const auto [i, j] = pairs_[pair];
    correlation_(i, j) = correlation_(j, i) = results_[pair].fit.rho;
  }
  return std::nullopt;
}

int PolychoricEstimator::CorrectedPairs() const {
  return static_cast<int>(
      std::count_if(results_.begin(), results_.end(), [](const PairResult& r) { return r.fit.corrected; }));
}

std::size_t PolychoricEstimator::FewestPairRows() const {
  // With no pairs (fewer than two variables), both bounds fall back to the row count.
  std::size_t fewest = results_.empty() ? rows_ : std::numeric_limits<std::size_t>::max();
  for (const PairResult& r : results_) fewest = std::min(fewest, r.rows);
  return fewest;
}

std::size_t PolychoricEstimator::MostPairRows() const {
  std::size_t most = results_.empty() ? rows_ : 0;
  for (const PairResult& r : results_) most = std::max(most, r.rows);
  return most;
}

long long PolychoricEstimator::Iterations() const {
  long long total = 0;
  for (const PairResult& r : results_) total += r.fit.iterations;
  return total;
}

}  // namespace velmora::ordinal
