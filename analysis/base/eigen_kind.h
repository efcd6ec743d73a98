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

// What the diagonal of the reduced correlation matrix holds for factor
// eigenvalues, on the actual and on every random matrix alike.
enum class FactorDiagonal {
  Smc,  // each variable's squared multiple correlation with the others
  Efa,  // the communalities of a one-factor minimum-residual solution
};

inline std::string_view FactorDiagonalName(FactorDiagonal diagonal) {
  return diagonal == FactorDiagonal::Smc ? "smc" : "efa";
}

}  // namespace velmora::analysis
