#pragma once

#include <string_view>

namespace velmora::analysis {

// Which eigenvalues a parallel analysis compares.
enum class EigenKind {
  Components,  // of the correlation matrix (principal components)
  Factors,     // of the reduced correlation matrix: squared multiple correlations on the diagonal
};

inline std::string_view KindName(EigenKind kind) {
  return kind == EigenKind::Components ? "components" : "factors";
}

}  // namespace velmora::analysis
