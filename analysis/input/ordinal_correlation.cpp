/*
 * Decides which correlation type the data suits and computes polychoric or tetrachoric correlation
 * matrices. AutoCorrelationType codes each analysed column as ordinal and settles on Pearson at
 * the first column with too many levels or non-whole levels; otherwise it picks tetrachoric or
 * polychoric. OrdinalCorrelation codes every column and hands their category codes to a
 * PolychoricEstimator. It turns any reported problem into an InputError naming the columns, then
 * smooths the estimate to be positive definite and copies it, with the pair counts, into the
 * result.
 */
#include "analysis/input/ordinal_correlation.h"

#include <cmath>
#include <optional>
#include <span>
#include <vector>

#include "analysis/base/input_error.h"
#include "analysis/base/quoted.h"
#include "analysis/ordinal/ordinal_column.h"
#include "analysis/ordinal/polychoric.h"
#include "analysis/ordinal/smoothing.h"
#include "engine/number_forms.h"

namespace velmora::input {
namespace {

using analysis::CorrelationType;
using analysis::InputError;
using analysis::Quoted;

// An unnamed column is named by its position from 1: index 2 gives "column 3".
std::string ColumnName(const ColumnTable& table, std::size_t column) {
  const std::string& name = table.columns[column].name;
  return name.empty() ? "column " + std::to_string(column + 1) : Quoted(name);
}

// A level of 3.0 passes; 2.5 fails.
bool WholeNumbers(const std::vector<double>& levels) {
  for (const double level : levels) {
    if (level != std::floor(level)) return false;
  }
  return true;
}

std::string TooManyCategories(const std::string& name, const std::string& type) {
  std::string text = name + " holds more than " + std::to_string(ordinal::kMostCategories);
  text += " distinct values: too many categories for ";
  text += type;
  return text + " correlations (use --correlation-type pearson)";
}

}  // namespace

CorrelationTypeChoice AutoCorrelationType(const ColumnTable& table, const ColumnChoice& choice) {
  bool allTwo = true;
  std::size_t most = 0;
  for (const std::size_t c : choice.analysed) {
    const std::optional<ordinal::OrdinalColumn> coded = ordinal::CodeOrdinal(table.columns[c].values);
    // An uncoded column and one with more than kMostAutoCategories levels both lead to Pearson.
    // The first such column, in choice.analysed order, is named in the reason.
    if (!coded || coded->levels.size() > kMostAutoCategories) {
      return {CorrelationType::Pearson, ColumnName(table, c) + " holds more than " +
                                            std::to_string(kMostAutoCategories) + " distinct values"};
    }
    if (!WholeNumbers(coded->levels)) {
      return {CorrelationType::Pearson, ColumnName(table, c) + " holds values that are not whole numbers"};
    }
    // For columns of 2, 2 and 5 levels, allTwo ends false and most is 5, giving polychoric "(5 at
    // most here)". With no analysed columns allTwo stays true.
    allTwo = allTwo && coded->levels.size() == 2;
    most = std::max(most, coded->levels.size());
  }
  if (allTwo) return {CorrelationType::Tetrachoric, "every analysed column holds two values"};
  return {CorrelationType::Polychoric, "every analysed column holds at most " +
                                           std::to_string(kMostAutoCategories) + " distinct whole numbers (" +
                                           std::to_string(most) + " at most here)"};
}

void OrdinalCorrelation(const analysis::StudyColumns& columns, int threads, DataCorrelation& result) {
  const std::string type(analysis::CorrelationTypeName(result.type));
  std::vector<ordinal::OrdinalColumn> coded;
  for (std::size_t k = 0; k < columns.size(); ++k) {
    std::optional<ordinal::OrdinalColumn> column = ordinal::CodeOrdinal(columns[k]);
    const std::string name = Quoted(result.names[k]);
    // CodeOrdinal gives nothing when a column has more distinct values than ordinal coding takes.
    if (!column) throw InputError(TooManyCategories(name, type));
    // Only columns of more than two levels are refused here; a column of one level is left to the
    // estimator, which reports it as OneCategory.
    if (result.type == CorrelationType::Tetrachoric && column->levels.size() > 2) {
      throw InputError(
          name + " holds " + std::to_string(column->levels.size()) +
          " distinct values; tetrachoric correlations need two per column (use --correlation-type "
          "polychoric)");
    }
    coded.push_back(std::move(*column));
  }
  std::vector<std::span<const std::uint8_t>> spans;
  spans.reserve(coded.size());
  // The spans view the categories held in `coded`, which is not changed again, so they stay valid
  // through Estimate.
  for (const ordinal::OrdinalColumn& column : coded) spans.emplace_back(column.categories);
  ordinal::PolychoricEstimator estimator(static_cast<int>(columns.size()));
  // The problem's item and other are column indices, used to name the columns in the same order as
  // result.names.
  if (const std::optional<ordinal::PolychoricProblem> problem = estimator.Estimate(spans, threads)) {
    const std::string name = Quoted(result.names[static_cast<std::size_t>(problem->item)]);
    if (problem->reason == ordinal::PolychoricProblem::Reason::OneCategory) {
      throw InputError(name + " has no variance (the same value in every analysed row)");
    }
    throw InputError(name + " and " + Quoted(result.names[static_cast<std::size_t>(problem->other)]) +
                     " are both present in " + std::to_string(problem->rows) +
                     " rows only; a correlation needs at least 3");
  }
  Eigen::MatrixXd correlation = estimator.Correlation();
  // Smoothing changes `correlation` in place; smoothedFrom is set only when it was applied.
  const ordinal::Smoothing smoothing = ordinal::SmoothToPositiveDefinite(correlation);
  if (smoothing.applied) result.smoothedFrom = smoothing.smallestBefore;
  result.correctedPairs = estimator.CorrectedPairs();
  const int v = static_cast<int>(columns.size());
  result.correlation = analysis::SquareMatrix(v);
  for (int i = 0; i < v; ++i) {
    for (int j = 0; j < v; ++j) result.correlation(i, j) = correlation(i, j);
  }
  // After listwise deletion every column has the same length, so the first gives N. Under pairwise
  // deletion N is the fewest rows any pair shares.
  const std::size_t rows = columns.front().size();
  if (result.rule == MissingRule::Pairwise) {
    result.fewestPairRows = estimator.FewestPairRows();
    result.mostPairRows = estimator.MostPairRows();
    result.subjects = static_cast<int>(result.fewestPairRows);
  } else {
    result.subjects = static_cast<int>(rows);
  }
}

}  // namespace velmora::input
