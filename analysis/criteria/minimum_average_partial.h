#pragma once

#include "analysis/base/square_matrix.h"
#include "analysis/criteria/criterion.h"

namespace velmora::criteria {

// Velicer's minimum average partial on principal components: for m = 0, 1,
// ..., V - 1 the first m components are partialled out of the correlation
// matrix and the off-diagonal partial correlations averaged, squared (`map`,
// Velicer 1976) or to the fourth power (`map4`, Velicer, Eaton & Fava 2000).
// The number retained is the m of the smallest average (the first, should
// two be equal). Values: the averages for m = 0 to V - 1.
enum class PartialPower { Squared = 2, Fourth = 4 };

CriterionResult MinimumAveragePartial(const analysis::SquareMatrix& correlation, PartialPower power);

}  // namespace velmora::criteria
