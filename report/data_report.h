#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "analysis/study/study_data.h"

namespace velmora::report {

// "listwise", "pairwise" or "none" (no missing values, or none allowed).
std::string_view MissingRuleName(input::MissingRule rule);

// The markers that counted as missing: "empty, NA, NaN, '.', '?', -99", or
// for a file that marks them itself those it used: "system-missing, .a".
std::string MissingMarkers(const analysis::DataDescription& data);

// The notes on the analysed and left-out columns and the missing values.
std::vector<std::string> DataNotes(const analysis::DataDescription& data);

// What the user should look at, also said on standard error: a pairwise
// matrix that is not positive definite, columns that are linear
// combinations of others, values that look like undeclared missing-value
// codes.
std::vector<std::string> DataWarnings(const analysis::DataDescription& data);

// The notes on the correlations: the type and why (auto), the corrected
// tables and the smoothing of an ordinal matrix.
std::vector<std::string> CorrelationNotes(const analysis::DataDescription& data);

// The sentences of the methods paragraph on the correlations.
std::string CorrelationMethods(const analysis::DataDescription& data);

// The sentences of the methods paragraph on missing values.
std::string MissingMethods(const analysis::DataDescription& data);

}  // namespace velmora::report
