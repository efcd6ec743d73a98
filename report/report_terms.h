#pragma once

#include <string>
#include <string_view>

#include "analysis/study/study_result.h"

namespace velmora::report {

// How the percentile was taken, in words: "nearest rank: at each position
// the 950th smallest of the 1,000 simulated values".
std::string PercentileDefinition(const analysis::RandomSettings& settings);

// "Velmora Analysis 2.0", as every output form names the program.
std::string_view ProgramName();

// "Pearson", "polychoric" or "tetrachoric": the correlations as a sentence
// names them.
std::string CorrelationWord(analysis::CorrelationType type);

// "component" or "factor".
std::string Unit(analysis::EigenKind kind);

// Whether the report has factor eigenvalues.
bool HasFactors(const analysis::StudyResult& report);

// What the reduced correlation matrix holds on its diagonal: "squared
// multiple correlations on the diagonal" or "the communalities of a
// one-factor minimum-residual solution on the diagonal".
std::string FactorDiagonalPhrase(analysis::FactorDiagonal diagonal);

// The reference correlation matrices that were smoothed to be positive
// definite (ordinal correlations).
int SmoothedReplications(const analysis::StudyResult& report);

}  // namespace velmora::report
