#pragma once

#include <string>

#include "analysis/study/study_result.h"

namespace velmora::report {

// What the reference data sets were, in words.

// For the report's settings line: "each data set the study's own columns,
// each permuted independently, with polychoric correlations".
std::string ReferenceDescription(const analysis::RandomSettings& settings);

// For the line that goes with CSV: "wishart method" for Pearson correlations
// of normal data, otherwise "polychoric correlations, permutation reference
// data".
std::string ReferenceSummary(const analysis::RandomSettings& settings);

// A paragraph on the method and its outcome to paste into a paper.
std::string MethodsParagraph(const analysis::StudyResult& report);

}  // namespace velmora::report
