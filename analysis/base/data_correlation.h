#pragma once

#include "analysis/base/numbers.h"
#include "analysis/base/square_matrix.h"

namespace velmora::analysis {

// The Pearson correlation matrix of raw scores: each column scaled by a
// power of two to within +-1 (exact, so the result does not depend on the
// data's scale, from 1e-308 to 1e308), its mean removed, then the centred
// cross-products. Throws InputError for fewer than 2 variables, fewer than 3
// subjects, a cell that is not a finite number, or a variable without
// variance (the same value for every subject; named).
SquareMatrix CorrelationOfData(const DataTable& data);

}  // namespace velmora::analysis
