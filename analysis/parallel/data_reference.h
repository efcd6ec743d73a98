#pragma once

#include "analysis/base/correlation_type.h"
#include "analysis/parallel/random_eigenvalues.h"
#include "analysis/parallel/reference_source.h"

namespace velmora::analysis {

// Reference data sets drawn from a study's own columns, one source per
// thread: the columns permuted or resampled independently, or for ordinal
// correlations under normal reference data, independent normal variables
// cut at each column's thresholds so that its categories keep their
// proportions; each set's correlations of settings.correlation. Checks that
// `columns` fit `size` (std::invalid_argument) and that ordinal columns
// have few enough categories (InputError).
ReferenceSourceMaker DataReferenceSources(const RandomSettings& settings, StudySize size,
                                          const StudyColumns& columns);

// Drawn data sets that cannot be correlated (a column without variance, a
// pair with too few rows present together) are drawn again from the same
// stream, up to this many times in all per replication; then the run is
// refused.
inline constexpr int kMostDrawAttempts = 100;

}  // namespace velmora::analysis
