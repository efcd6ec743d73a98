/*
 * Turns chosen columns of raw scores, with NaN marking a missing value, into a correlation matrix
 * under a missing-data rule. MarkMissingCodes first turns user-given codes into NaN.
 * CorrelationOfColumns then counts missing cells and incomplete rows and refuses any gap under
 * MissingRule::None. After that it hands over to ListwiseCorrelation, which keeps rows complete in
 * every analysed column, or PairwiseCorrelation, which correlates each pair over the rows where
 * both are present. Unnamed columns are called "column N", counted from 1.
 */
#include "input/missing_values.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "analysis/actual_eigenvalues.h"
#include "analysis/csv_input.h"
#include "analysis/input_error.h"
#include "number_forms.h"

namespace velmora::input {
namespace {

using analysis::InputError;

// The threshold grows with the variable count: with 10 variables, a smallest eigenvalue up to 1e-9
// is flagged.
constexpr double kSingularTolerance = 1e-10;
constexpr std::size_t kWorstColumnsShown = 3;

// k indexes the analysed columns, not the table's columns.
const std::vector<double>& ValuesOf(const ColumnTable& table, const ColumnChoice& choice, std::size_t k) {
  return table.columns[choice.analysed[k]].values;
}

std::string Quoted(const std::string& name) { return "'" + name + "'"; }

std::string WorstColumns(const ColumnTable& table, const ColumnChoice& choice, std::vector<std::size_t> perColumn) {
  std::vector<std::size_t> order(perColumn.size());
  for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
  // The stable sort keeps column order among ties: counts {2, 5, 5} for a, b, c list as "'b' (5),
  // 'c' (5), 'a' (2)".
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return perColumn[a] > perColumn[b]; });
  std::string text;
  // Columns with nothing missing are never listed.
  for (std::size_t i = 0; i < order.size() && i < kWorstColumnsShown && perColumn[order[i]] > 0; ++i) {
    const std::size_t column = choice.analysed[order[i]];
    const std::string& name = table.columns[column].name;
    text += (i > 0 ? ", " : "") + (name.empty() ? "column " + std::to_string(column + 1) : Quoted(name)) + " (" +
            WithThousands(perColumn[order[i]]) + ")";
  }
  return text;
}

// Scales every column by a power of two (exact: the correlations do not
// change) so that its largest magnitude lies in [0.5, 1): no cross-product
// of the centred values can overflow or vanish, whatever the data's scale.
std::vector<std::vector<double>> Rescaled(const ColumnTable& table, const ColumnChoice& choice) {
  std::vector<std::vector<double>> columns;
  for (std::size_t k = 0; k < choice.analysed.size(); ++k) {
    std::vector<double> values = ValuesOf(table, choice, k);
    double largest = 0.0;
    for (const double v : values) {
      if (!std::isnan(v)) largest = std::max(largest, std::abs(v));
    }
    // frexp of 6 gives exponent 3, so values are divided by 8 and 6 becomes 0.75. An all-zero or
    // all-missing column gets exponent 0 and stays as it is.
    int exponent = 0;
    std::frexp(largest, &exponent);
    for (double& v : values) v = std::ldexp(v, -exponent);
    columns.push_back(std::move(values));
  }
  return columns;
}

struct PairCorrelation {
  double r = 0.0;
  std::size_t rows = 0;
};

// The means are taken first over the rows where both values are present, and only then are the
// centred products summed over those same rows.
PairCorrelation CorrelationOfPair(const std::vector<double>& a, const std::vector<double>& b) {
  double sumA = 0.0;
  double sumB = 0.0;
  std::size_t n = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::isnan(a[i]) || std::isnan(b[i])) continue;
    sumA += a[i];
    sumB += b[i];
    ++n;
  }
  // No shared rows gives zero rows, which the caller refuses as fewer than 3.
  if (n == 0) return {};
  const double meanA = sumA / static_cast<double>(n);
  const double meanB = sumB / static_cast<double>(n);
  double aa = 0.0;
  double bb = 0.0;
  double ab = 0.0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::isnan(a[i]) || std::isnan(b[i])) continue;
    const double da = a[i] - meanA;
    const double db = b[i] - meanB;
    aa += da * da;
    bb += db * db;
    ab += da * db;
  }
  // The negated tests also catch NaN sums. A constant column gives NaN with its row count so the
  // caller can name it.
  if (!(aa > 0.0) || !(bb > 0.0)) return {std::numeric_limits<double>::quiet_NaN(), n};
  // Clamped because rounding can push the ratio just past plus or minus 1.
  return {std::clamp(ab / std::sqrt(aa * bb), -1.0, 1.0), n};
}

void PairwiseCorrelation(const ColumnTable& table, const ColumnChoice& choice, DataCorrelation& result) {
  const std::vector<std::vector<double>> columns = Rescaled(table, choice);
  const int v = static_cast<int>(columns.size());
  result.correlation = analysis::SquareMatrix(v);
  result.fewestPairRows = table.rows;
  for (int i = 0; i < v; ++i) {
    result.correlation(i, i) = 1.0;
    // Only the lower triangle is computed; each value is mirrored into the upper triangle.
    for (int j = 0; j < i; ++j) {
      const PairCorrelation pair = CorrelationOfPair(columns[static_cast<std::size_t>(i)], columns[static_cast<std::size_t>(j)]);
      const std::string names = Quoted(result.names[static_cast<std::size_t>(j)]) + " and " +
                                Quoted(result.names[static_cast<std::size_t>(i)]);
      if (pair.rows < 3) {
        throw InputError(names + " are both present in " + std::to_string(pair.rows) +
                         " rows only; a correlation needs at least 3");
      }
      if (std::isnan(pair.r)) {
        throw InputError(names + ": one of them has the same value in all " + WithThousands(pair.rows) +
                         " rows where both are present, so their correlation is undefined");
      }
      result.correlation(i, j) = result.correlation(j, i) = pair.r;
      result.fewestPairRows = std::min(result.fewestPairRows, pair.rows);
      result.mostPairRows = std::max(result.mostPairRows, pair.rows);
    }
  }
  // The sample size reported is the smallest pairwise count.
  result.subjects = static_cast<int>(result.fewestPairRows);
  // The last eigenvalue is treated as the smallest; pairwise correlations need not form a positive
  // definite matrix.
  const double smallest = analysis::EigenvaluesOf(result.correlation).back();
  if (smallest <= kSingularTolerance * v) result.indefinite = smallest;
}

void ListwiseCorrelation(const ColumnTable& table, const ColumnChoice& choice, DataCorrelation& result) {
  const std::size_t v = choice.analysed.size();
  analysis::DataTable data;
  data.names = result.names;
  // Relies on incompleteRows having been counted by CorrelationOfColumns.
  const std::size_t complete = table.rows - result.incompleteRows;
  // With no missing values the table is simply too short, so the message does not mention
  // incomplete rows.
  if (complete < 3 && result.incompleteRows == 0) {
    throw InputError("at least 3 subjects (rows) are needed; the data have " + std::to_string(complete));
  }
  if (complete < 3) {
    throw InputError("only " + std::to_string(complete) + " of the " + WithThousands(table.rows) +
                     " rows are complete in every analysed column; at least 3 are needed");
  }
  // Values are stored row by row: each complete row's analysed columns lie together, in choice
  // order.
  data.values.reserve(complete * v);
  for (std::size_t r = 0; r < table.rows; ++r) {
    const bool whole = std::none_of(choice.analysed.begin(), choice.analysed.end(),
                                    [&](std::size_t c) { return std::isnan(table.columns[c].values[r]); });
    if (!whole) continue;
    for (const std::size_t c : choice.analysed) data.values.push_back(table.columns[c].values[r]);
    ++data.rows;
  }
  result.subjects = data.rows;
  result.correlation = analysis::CorrelationOfData(data);
}

}  // namespace

// Codes match by exact equality, so a NaN code matches nothing. Only analysed columns change.
void MarkMissingCodes(ColumnTable& table, const ColumnChoice& choice, const std::vector<double>& codes) {
  if (codes.empty()) return;
  for (const std::size_t c : choice.analysed) {
    for (double& value : table.columns[c].values) {
      if (std::find(codes.begin(), codes.end(), value) != codes.end()) value = std::numeric_limits<double>::quiet_NaN();
    }
  }
}

DataCorrelation CorrelationOfColumns(const ColumnTable& table, const ColumnChoice& choice, MissingRule rule) {
  DataCorrelation result;
  result.rule = rule;
  result.rows = table.rows;
  for (const std::size_t c : choice.analysed) {
    result.names.push_back(table.columns[c].name.empty() ? "column " + std::to_string(c + 1) : table.columns[c].name);
  }
  std::vector<std::size_t> perColumn(choice.analysed.size(), 0);
  // One pass counts both each column's missing cells and the rows with any gap.
  for (std::size_t r = 0; r < table.rows; ++r) {
    bool incomplete = false;
    for (std::size_t k = 0; k < choice.analysed.size(); ++k) {
      if (!std::isnan(ValuesOf(table, choice, k)[r])) continue;
      ++perColumn[k];
      incomplete = true;
    }
    result.incompleteRows += incomplete ? 1 : 0;
  }
  for (const std::size_t count : perColumn) result.missingCells += count;
  if (result.missingCells > 0 && rule == MissingRule::None) {
    throw InputError(WithThousands(result.missingCells) + (result.missingCells == 1 ? " value is" : " values are") +
                     " missing (empty, NA, NaN, '.' or a given code) in " +
                     WithThousands(result.incompleteRows) + " of the " + WithThousands(table.rows) +
                     " rows; most in " + WorstColumns(table, choice, perColumn) +
                     ". Choose how to handle them: --missing listwise (analyse the " +
                     WithThousands(table.rows - result.incompleteRows) +
                     " complete rows) or --missing pairwise (each correlation from the rows complete for its pair)");
  }
  if (rule == MissingRule::Pairwise) {
    PairwiseCorrelation(table, choice, result);
  } else {
    ListwiseCorrelation(table, choice, result);
  }
  return result;
}

}  // namespace velmora::input
