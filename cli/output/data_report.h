#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "analysis/input/column_choice.h"
#include "analysis/input/missing_values.h"

namespace velmora::cli {

// compare --data: how the file was read, which columns were analysed and
// how missing values were handled, for every output form.
struct DataDescription {
  std::string reading;  // the file's dialect and layout
  std::vector<std::string> analysed;
  std::vector<input::LeftOutColumn> leftOut;
  std::vector<std::string> columnNotes;   // analysed columns a reader might not expect (dates, identifiers)
  std::vector<std::string> missingCodes;  // given by the user
  // A file that marks missing values itself (SPSS, Stata, SAS): the markers
  // the analysed columns held, in place of the text markers.
  std::optional<std::vector<std::string>> fileMarkers;
  input::MissingRule rule = input::MissingRule::None;
  std::size_t rows = 0;
  std::size_t missingCells = 0;
  std::size_t incompleteRows = 0;
  std::size_t fewestPairRows = 0;
  std::size_t mostPairRows = 0;
  int subjects = 0;
  std::optional<double> indefinite;  // pairwise: the smallest eigenvalue of a matrix not positive definite
  std::vector<input::LikelyCode>
      likelyCodes;  // analysed values that look like undeclared missing-value codes
  analysis::CorrelationType type = analysis::CorrelationType::Pearson;
  std::string typeReason;   // --correlation-type auto: what it took and why
  std::string ordinalHint;  // Pearson by default on data that look ordinal: what auto would take
  int correctedPairs = 0;   // ordinal: pairs whose table had an empty cell
  std::optional<double> smoothedFrom;  // ordinal: the smallest eigenvalue before smoothing
  bool referenceFromData = false;      // the reference data sets are drawn from these rows (permutation, resample)
  std::vector<analysis::LinearDependence> dependences;  // analysed columns the others predict exactly
};

// The missing-value markers the analysed columns of a file that marks them
// itself held, each once; nothing for other files.
std::optional<std::vector<std::string>> FileMissingMarkers(const input::ColumnTable& table,
                                                           const input::ColumnChoice& choice);

DataDescription DescribeData(std::string reading, const input::ColumnChoice& choice,
                             const input::DataCorrelation& correlation, std::vector<std::string> missingCodes,
                             std::vector<input::LikelyCode> likelyCodes);

// "listwise", "pairwise" or "none" (no missing values, or none allowed).
std::string_view MissingRuleName(input::MissingRule rule);

// The markers that counted as missing: "empty, NA, NaN, '.', '?', -99", or
// for a file that marks them itself those it used: "system-missing, .a".
std::string MissingMarkers(const DataDescription& data);

// The notes on the analysed and left-out columns and the missing values.
std::vector<std::string> DataNotes(const DataDescription& data);

// What the user should look at, also said on standard error: a pairwise
// matrix that is not positive definite, columns that are linear
// combinations of others, values that look like undeclared missing-value
// codes.
std::vector<std::string> DataWarnings(const DataDescription& data);

// The notes on the correlations: the type and why (auto), the corrected
// tables and the smoothing of an ordinal matrix.
std::vector<std::string> CorrelationNotes(const DataDescription& data);

// The sentences of the methods paragraph on the correlations.
std::string CorrelationMethods(const DataDescription& data);

// The sentences of the methods paragraph on missing values.
std::string MissingMethods(const DataDescription& data);

}  // namespace velmora::cli
