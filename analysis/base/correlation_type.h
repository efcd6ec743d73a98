#pragma once

#include <string_view>
#include <vector>

namespace velmora::analysis {

// How the correlations of a study's data are measured.
enum class CorrelationType {
  Pearson,
  Polychoric,   // ordinal items: the correlation of the normal variables assumed beneath their categories
  Tetrachoric,  // the same for items of two categories
};

// What the reference eigenvalues come from.
enum class ReferenceData {
  Normal,       // independent normal variables of the study's size
  Permutation,  // the study's own columns, each permuted independently
  Resample,     // each column's values drawn with replacement, independently
};

inline std::string_view CorrelationTypeName(CorrelationType type) {
  switch (type) {
    case CorrelationType::Polychoric:
      return "polychoric";
    case CorrelationType::Tetrachoric:
      return "tetrachoric";
    default:
      return "pearson";
  }
}

inline std::string_view ReferenceDataName(ReferenceData reference) {
  switch (reference) {
    case ReferenceData::Permutation:
      return "permutation";
    case ReferenceData::Resample:
      return "resample";
    default:
      return "normal";
  }
}

inline bool IsOrdinal(CorrelationType type) {
  return type != CorrelationType::Pearson;
}

// The analysed columns of a study's data as reference data sets are drawn
// from them: one vector per variable, all of the same length, NaN where a
// value is missing (after listwise deletion: the complete rows only).
using StudyColumns = std::vector<std::vector<double>>;

}  // namespace velmora::analysis
