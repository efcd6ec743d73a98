#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/column_choice.h"
#include "engine/input/missing_values.h"

namespace velmora::cli {

// compare --data: how the file was read, which columns were analysed and
// how missing values were handled, for every output form.
struct DataDescription {
  std::string reading;  // the file's dialect and layout
  std::vector<std::string> analysed;
  std::vector<input::LeftOutColumn> leftOut;
  std::vector<std::string> missingCodes;  // given by the user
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
};

DataDescription DescribeData(std::string reading, const input::ColumnChoice& choice,
                             const input::DataCorrelation& correlation, std::vector<std::string> missingCodes,
                             std::vector<input::LikelyCode> likelyCodes);

// "listwise", "pairwise" or "none" (no missing values, or none allowed).
std::string_view MissingRuleName(input::MissingRule rule);

// The markers that counted as missing: "empty, NA, NaN, '.', '?', -99".
std::string MissingMarkers(const DataDescription& data);

// The notes on the analysed and left-out columns and the missing values.
std::vector<std::string> DataNotes(const DataDescription& data);

// What the user should look at, also said on standard error: a pairwise
// matrix that is not positive definite, values that look like undeclared
// missing-value codes.
std::vector<std::string> DataWarnings(const DataDescription& data);

// The sentences of the methods paragraph on missing values.
std::string MissingMethods(const DataDescription& data);

}  // namespace velmora::cli
