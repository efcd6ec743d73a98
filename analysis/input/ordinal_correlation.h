#pragma once

#include <cstddef>
#include <string>

#include "analysis/base/correlation_type.h"
#include "analysis/input/column_choice.h"
#include "analysis/input/column_table.h"
#include "analysis/input/missing_values.h"

namespace velmora::input {

// What --correlation-type auto stands for, and why in words fit for a note:
// tetrachoric when every analysed column holds two values, polychoric when
// every one holds at most kMostAutoCategories distinct whole numbers (the
// answers to Likert or yes/no items), Pearson otherwise, naming the column
// that decided.
inline constexpr std::size_t kMostAutoCategories = 10;
struct CorrelationTypeChoice {
  analysis::CorrelationType type = analysis::CorrelationType::Pearson;
  std::string reason;
};
CorrelationTypeChoice AutoCorrelationType(const ColumnTable& table, const ColumnChoice& choice);

// The polychoric or tetrachoric (result.type) correlation matrix of the
// analysed `columns` (listwise deletion already applied), whose names are in
// result.names: fills the correlation, N, the pair rows (pairwise), the
// pairs with corrected tables, and smoothedFrom when the matrix had to be
// smoothed to be positive definite. Throws InputError naming the column for
// a column of more distinct values than an ordinal correlation takes, for
// tetrachoric a column of other than two values, a column of one value, and
// a pair with fewer than 3 rows present together.
void OrdinalCorrelation(const analysis::StudyColumns& columns, int threads, DataCorrelation& result);

}  // namespace velmora::input
