#pragma once

#include "analysis/parallel/random_eigenvalues.h"
#include "analysis/parallel/reference_source.h"

namespace velmora::analysis {

// Polychoric (or tetrachoric) reference correlations: the study's ordinal
// columns permuted or resampled independently, or under normal reference
// data subjects x variables independent normal values, each column cut at
// the thresholds of the study's column (from its cumulative proportions), so
// that each item keeps its categories' proportions. Every matrix that is
// not positive definite is smoothed as the actual one is. Throws InputError
// for a column of more categories than an ordinal correlation takes.
ReferenceSourceMaker OrdinalReferenceSources(const RandomSettings& settings, StudySize size,
                                             const StudyColumns& columns);

}  // namespace velmora::analysis
