#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "analysis/base/correlation_type.h"
#include "analysis/base/linear_dependence.h"
#include "analysis/base/square_matrix.h"
#include "analysis/input/column_choice.h"
#include "analysis/input/column_table.h"

namespace velmora::input {

// What to do with rows that miss values in analysed columns.
enum class MissingRule {
  None,      // refuse the data when any value is missing
  Listwise,  // analyse only the rows complete in every analysed column
  Pairwise,  // each correlation from the rows complete for its two columns
};

// The correlation matrix of the analysed columns and how the missing
// values were handled.
struct DataCorrelation {
  analysis::SquareMatrix correlation;
  std::vector<std::string> names;  // of the analysed columns
  MissingRule rule = MissingRule::None;
  std::size_t rows = 0;            // rows of the file
  std::size_t missingCells = 0;    // in the analysed columns
  std::size_t incompleteRows = 0;  // rows missing a value in an analysed column (listwise: set aside)
  std::size_t fewestPairRows = 0;  // pairwise: the rows behind the least supported correlation
  std::size_t mostPairRows = 0;    // pairwise: behind the best supported one
  int subjects = 0;                // N for the simulation: complete rows, or pairwise the fewest pair rows
  std::optional<double>
      indefinite;  // pairwise Pearson: the smallest eigenvalue when the matrix is not positive definite
  analysis::CorrelationType type = analysis::CorrelationType::Pearson;
  int correctedPairs = 0;              // ordinal: pairs whose table had an empty cell, each counted as 0.5
  std::optional<double> smoothedFrom;  // ordinal: the smallest eigenvalue of a matrix that was smoothed
  // Pearson on complete rows: each analysed column's mean and standard
  // deviation, in which linear dependences are stated; empty otherwise.
  std::vector<double> means;
  std::vector<double> deviations;
  std::vector<analysis::LinearDependence> dependences;  // columns the others predict exactly (not indefinite)
};

// Values equal to one of `codes` become missing in the chosen columns.
void MarkMissingCodes(ColumnTable& table, const ColumnChoice& choice, const std::vector<double>& codes);

// A value in an analysed column that looks like an undeclared missing-value
// code: one of -9999, -999, -99, -9, 99, 999 and 9999, lying further below
// the column's other values than their whole span (or as far above).
struct LikelyCode {
  std::string column;
  double code = 0.0;
  std::size_t count = 0;  // cells holding it
  double lowest = 0.0;    // of the other values
  double highest = 0.0;
};
std::vector<LikelyCode> LikelyMissingCodes(const ColumnTable& table, const ColumnChoice& choice);

// The chosen columns' values under `rule`: with Listwise the complete rows
// only (refused, as below, when fewer than 3), otherwise every row.
analysis::StudyColumns AnalysedColumns(const ColumnTable& table, const ColumnChoice& choice,
                                       MissingRule rule);

// The correlation matrix of the chosen columns under `rule`, of `type`
// (ordinal types: see OrdinalCorrelation; their pairs spread over `threads`). With
// MissingRule::None and missing values, throws InputError with their count
// (cells, rows, the columns with most) and the ways on. Listwise N is the
// number of complete rows. Pairwise N is the smallest number of rows behind
// any one correlation: the simulation then asks no more of the data than its
// weakest correlation gives. Throws InputError for fewer than 3 rows behind
// a correlation and for a column without variance (named).
DataCorrelation CorrelationOfColumns(const ColumnTable& table, const ColumnChoice& choice, MissingRule rule,
                                     analysis::CorrelationType type = analysis::CorrelationType::Pearson,
                                     int threads = 1);

}  // namespace velmora::input
