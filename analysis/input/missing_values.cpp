#include "analysis/input/missing_values.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "analysis/base/data_correlation.h"
#include "analysis/base/input_error.h"
#include "analysis/base/linear_dependence.h"
#include "analysis/base/numbers.h"
#include "analysis/base/quoted.h"
#include "analysis/base/symmetric_matrix.h"
#include "analysis/input/ordinal_correlation.h"
#include "engine/number_forms.h"

namespace velmora::input {
namespace {

using analysis::InputError;
using analysis::Quoted;

constexpr double kSingularTolerance = 1e-10;
constexpr std::size_t kWorstColumnsShown = 3;

const std::vector<double>& ValuesOf(const ColumnTable& table, const ColumnChoice& choice, std::size_t k) {
  return table.columns[choice.analysed[k]].values;
}

std::string WorstColumns(const ColumnTable& table, const ColumnChoice& choice,
                         std::vector<std::size_t> perColumn) {
  std::vector<std::size_t> order(perColumn.size());
  for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return perColumn[a] > perColumn[b]; });
  std::string text;
  for (std::size_t i = 0; i < order.size() && i < kWorstColumnsShown && perColumn[order[i]] > 0; ++i) {
    const std::size_t column = choice.analysed[order[i]];
    const std::string& name = table.columns[column].name;
    text += (i > 0 ? ", " : "") + (name.empty() ? "column " + std::to_string(column + 1) : Quoted(name)) +
            " (" + WithThousands(perColumn[order[i]]) + ")";
  }
  return text;
}

// The correlation of columns i and j over the rows where both are present,
// computed as for complete data (so at any scale) from a table of those rows;
// `pair` is reused from pair to pair.
double CorrelationOfPair(const ColumnTable& table, const ColumnChoice& choice, const DataCorrelation& result,
                         std::size_t i, std::size_t j, analysis::DataTable& pair) {
  const std::vector<double>& a = ValuesOf(table, choice, i);
  const std::vector<double>& b = ValuesOf(table, choice, j);
  pair.names = {result.names[i], result.names[j]};
  pair.values.clear();
  pair.rows = 0;
  for (std::size_t r = 0; r < a.size(); ++r) {
    if (std::isnan(a[r]) || std::isnan(b[r])) continue;
    pair.values.push_back(a[r]);
    pair.values.push_back(b[r]);
    ++pair.rows;
  }
  const std::string names = Quoted(result.names[i]) + " and " + Quoted(result.names[j]);
  if (pair.rows < 3) {
    throw InputError(names + " are both present in " + std::to_string(pair.rows) +
                     " rows only; a correlation needs at least 3");
  }
  try {
    return analysis::CorrelationOfData(pair)(1, 0);
  } catch (const InputError& error) {
    throw InputError(names + ", over the " + WithThousands(static_cast<std::size_t>(pair.rows)) +
                     " rows where both are present: " + error.what());
  }
}

void PairwiseCorrelation(const ColumnTable& table, const ColumnChoice& choice, DataCorrelation& result) {
  const int v = static_cast<int>(choice.analysed.size());
  result.correlation = analysis::SquareMatrix(v);
  result.fewestPairRows = table.rows;
  analysis::DataTable pair;
  for (int i = 0; i < v; ++i) {
    result.correlation(i, i) = 1.0;
    for (int j = 0; j < i; ++j) {
      const double r = CorrelationOfPair(table, choice, result, static_cast<std::size_t>(j),
                                         static_cast<std::size_t>(i), pair);
      result.correlation(i, j) = result.correlation(j, i) = r;
      const auto rows = static_cast<std::size_t>(pair.rows);
      result.fewestPairRows = std::min(result.fewestPairRows, rows);
      result.mostPairRows = std::max(result.mostPairRows, rows);
    }
  }
  result.subjects = static_cast<int>(result.fewestPairRows);
  const double smallest = analysis::EigenvaluesOf(result.correlation).back();
  if (smallest <= kSingularTolerance * v) result.indefinite = smallest;
}

// The rows complete in every analysed column; throws InputError for fewer than 3.
std::vector<std::size_t> CompleteRows(const ColumnTable& table, const ColumnChoice& choice) {
  std::vector<std::size_t> complete;
  for (std::size_t r = 0; r < table.rows; ++r) {
    const bool whole = std::none_of(choice.analysed.begin(), choice.analysed.end(),
                                    [&](std::size_t c) { return std::isnan(table.columns[c].values[r]); });
    if (whole) complete.push_back(r);
  }
  if (complete.size() < 3 && complete.size() == table.rows) {
    throw InputError("at least 3 subjects (rows) are needed; the data have " +
                     std::to_string(complete.size()));
  }
  if (complete.size() < 3) {
    throw InputError("only " + std::to_string(complete.size()) + " of the " + WithThousands(table.rows) +
                     " rows are complete in every analysed column; at least 3 are needed");
  }
  return complete;
}

// Each column's mean and standard deviation, two passes.
void Spreads(const analysis::DataTable& data, DataCorrelation& result) {
  const int v = data.columns();
  result.means.assign(static_cast<std::size_t>(v), 0.0);
  result.deviations.assign(static_cast<std::size_t>(v), 0.0);
  for (int c = 0; c < v; ++c) {
    double sum = 0.0;
    for (int r = 0; r < data.rows; ++r) sum += data.at(r, c);
    const double mean = sum / data.rows;
    double squares = 0.0;
    for (int r = 0; r < data.rows; ++r) squares += (data.at(r, c) - mean) * (data.at(r, c) - mean);
    result.means[static_cast<std::size_t>(c)] = mean;
    result.deviations[static_cast<std::size_t>(c)] = std::sqrt(squares / (data.rows - 1));
  }
}

void ListwiseCorrelation(const ColumnTable& table, const ColumnChoice& choice, DataCorrelation& result) {
  // The complete rows go straight into the table of the correlations: the
  // values are copied once, not twice.
  const std::vector<std::size_t> complete = CompleteRows(table, choice);
  analysis::DataTable data;
  data.names = result.names;
  data.rows = static_cast<int>(complete.size());
  data.values.reserve(complete.size() * choice.analysed.size());
  for (const std::size_t r : complete) {
    for (const std::size_t c : choice.analysed) data.values.push_back(table.columns[c].values[r]);
  }
  result.subjects = data.rows;
  result.correlation = analysis::CorrelationOfData(data);
  Spreads(data, result);
}

}  // namespace

void MarkMissingCodes(ColumnTable& table, const ColumnChoice& choice, const std::vector<double>& codes) {
  if (codes.empty()) return;
  for (const std::size_t c : choice.analysed) {
    for (double& value : table.columns[c].values) {
      if (std::find(codes.begin(), codes.end(), value) != codes.end())
        value = std::numeric_limits<double>::quiet_NaN();
    }
  }
}

std::vector<LikelyCode> LikelyMissingCodes(const ColumnTable& table, const ColumnChoice& choice) {
  static constexpr double kCodes[] = {-9999, -999, -99, -9, 99, 999, 9999};
  std::vector<LikelyCode> found;
  for (const std::size_t c : choice.analysed) {
    const Column& column = table.columns[c];
    for (const double code : kCodes) {
      LikelyCode likely{column.name, code, 0, std::numeric_limits<double>::infinity(),
                        -std::numeric_limits<double>::infinity()};
      for (const double value : column.values) {
        if (value == code) {
          ++likely.count;
        } else if (!std::isnan(value)) {
          likely.lowest = std::min(likely.lowest, value);
          likely.highest = std::max(likely.highest, value);
        }
      }
      const double span = likely.highest - likely.lowest;
      if (likely.count > 0 && span > 0 && (code < likely.lowest - span || code > likely.highest + span)) {
        found.push_back(likely);
      }
    }
  }
  return found;
}

analysis::StudyColumns AnalysedColumns(const ColumnTable& table, const ColumnChoice& choice,
                                       MissingRule rule) {
  analysis::StudyColumns columns(choice.analysed.size());
  if (rule != MissingRule::Listwise) {
    for (std::size_t k = 0; k < columns.size(); ++k) columns[k] = ValuesOf(table, choice, k);
    return columns;
  }
  const std::vector<std::size_t> complete = CompleteRows(table, choice);
  for (std::size_t k = 0; k < columns.size(); ++k) {
    const std::vector<double>& values = ValuesOf(table, choice, k);
    columns[k].reserve(complete.size());
    for (const std::size_t r : complete) columns[k].push_back(values[r]);
  }
  return columns;
}

DataCorrelation CorrelationOfColumns(const ColumnTable& table, const ColumnChoice& choice, MissingRule rule,
                                     analysis::CorrelationType type, int threads) {
  DataCorrelation result;
  result.rule = rule;
  result.type = type;
  result.rows = table.rows;
  for (const std::size_t c : choice.analysed) {
    result.names.push_back(table.columns[c].name.empty() ? "column " + std::to_string(c + 1)
                                                         : table.columns[c].name);
  }
  std::vector<std::size_t> perColumn(choice.analysed.size(), 0);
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
    throw InputError(
        WithThousands(result.missingCells) + (result.missingCells == 1 ? " value is" : " values are") +
        " missing (empty, NA, NaN, '.' or a given code) in " + WithThousands(result.incompleteRows) +
        " of the " + WithThousands(table.rows) + " rows; most in " + WorstColumns(table, choice, perColumn) +
        ". Choose how to handle them: --missing listwise (analyse the " +
        WithThousands(table.rows - result.incompleteRows) +
        " complete rows) or --missing pairwise (each correlation from the rows complete for its pair)");
  }
  if (analysis::IsOrdinal(type)) {
    OrdinalCorrelation(AnalysedColumns(table, choice, rule), threads, result);
  } else if (rule == MissingRule::Pairwise) {
    PairwiseCorrelation(table, choice, result);
  } else {
    ListwiseCorrelation(table, choice, result);
  }
  // A pairwise matrix that is not positive definite has its own warning: its
  // negative directions are no relations that hold in the data.
  if (!result.indefinite) {
    result.dependences = analysis::LinearDependences(result.correlation, result.means, result.deviations);
  }
  return result;
}

}  // namespace velmora::input
