#pragma once

#include <span>
#include <vector>

#include "analysis/base/data_correlation.h"
#include "analysis/base/eigen_kind.h"
#include "analysis/base/square_matrix.h"
#include "analysis/base/symmetric_matrix.h"

namespace velmora::analysis {

// Throws InputError unless `matrix` is a correlation matrix that can be
// analysed: at least 2 variables, symmetric (within 1e-8), ones on the
// diagonal (within 1e-8), no entry beyond +-1, and positive definite (its
// smallest eigenvalue above 1e-10 times the number of variables; a smaller
// one is named singular, a negative one not positive definite).
void CheckCorrelationMatrix(const SquareMatrix& matrix);

// The correlation matrix with squared multiple correlations on its diagonal
// (see SmcReducer for a singular matrix, and `singularFallback`); `singular`
// says the matrix is known to be singular, as with no more subjects than
// variables.
struct ReducedMatrix {
  SquareMatrix matrix;
  bool singularFallback = false;
};
ReducedMatrix ReduceWithSmc(const SquareMatrix& correlation, bool singular = false);

// The eigenvalues that a parallel analysis compares, largest first: of the
// correlation matrix itself or of its reduced form, whose diagonal holds what
// `diagonal` says (see ReduceWithOneFactor for efa). With `subjects` no more
// than the variables the correlation matrix has rank subjects - 1 at most, so
// component eigenvalues past that position are 0 exactly.
struct ActualEigenvalues {
  std::vector<double> values;
  bool singularFallback = false;  // factors only: see ReduceWithSmc
  bool fitNotConverged = false;   // factors by efa: the one-factor fit did not converge
};
ActualEigenvalues EigenvaluesForKind(const SquareMatrix& correlation, EigenKind kind, int subjects,
                                     FactorDiagonal diagonal = FactorDiagonal::Smc);

// Component eigenvalues at positions past subjects - 1 set to 0 (the rank
// bound of a correlation matrix of `subjects` observations).
void ZeroBeyondRank(std::span<double> descending, int subjects);

}  // namespace velmora::analysis
