/*
 * Checks that a matrix can be analysed as a correlation matrix and gives the eigenvalues a
 * parallel analysis compares. Component eigenvalues come straight from the matrix and are zeroed
 * past the rank bound. Factor eigenvalues come from a copy reduced by SmcReducer and, for efa, by
 * ReduceWithOneFactor, with flags for the fallback and for an unconverged fit.
 */
#include "analysis/parallel/actual_eigenvalues.h"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "analysis/base/eigen_matrix.h"
#include "analysis/base/input_error.h"
#include "analysis/base/symmetric_matrix.h"
#include "analysis/parallel/one_factor_reduction.h"
#include "analysis/parallel/smc_reduction.h"
#include "engine/number_forms.h"

namespace velmora::analysis {
namespace {

constexpr double kEntryTolerance = 1e-8;
// Scaled by the number of variables: with 5 variables a smallest eigenvalue of -1e-9 is not
// positive definite, 3e-10 is singular, and 6e-10 passes.
constexpr double kSingularTolerance = 1e-10;

// Positions are 1-based in messages: Entry(0, 2) gives "(1, 3)".
std::string Entry(int row, int column) {
  return "(" + std::to_string(row + 1) + ", " + std::to_string(column + 1) + ")";
}

std::string Number(double value) {
  return Format(value, NumberForm::ZeroPointFour);
}

}  // namespace

void CheckCorrelationMatrix(const SquareMatrix& matrix) {
  const int v = matrix.size;
  if (v < 2) throw InputError("at least 2 variables are needed; the matrix has " + std::to_string(v));
  for (int i = 0; i < v; ++i) {
    if (std::abs(matrix(i, i) - 1.0) > kEntryTolerance) {
      throw InputError("diagonal entry " + Entry(i, i) + " is " + Number(matrix(i, i)) + ", not 1");
    }
    // Only the lower triangle is walked, so each pair is compared once and the range check reads
    // the lower entry of each pair.
    for (int j = 0; j < i; ++j) {
      if (std::abs(matrix(i, j) - matrix(j, i)) > kEntryTolerance) {
        throw InputError("the matrix is not symmetric: entry " + Entry(i, j) + " differs from entry " +
                         Entry(j, i));
      }
      if (std::abs(matrix(i, j)) > 1.0) {
        throw InputError("entry " + Entry(i, j) + " is " + Number(matrix(i, j)) + ", beyond -1..1");
      }
    }
  }
  // EigenvaluesOf gives them largest first, so back() is the smallest.
  const double smallest = EigenvaluesOf(matrix).back();
  if (smallest < -kSingularTolerance * v) {
    throw InputError("the correlation matrix is not positive definite (smallest eigenvalue " +
                     Number(smallest) + ")");
  }
  if (smallest <= kSingularTolerance * v) {
    throw InputError("the correlation matrix is singular (smallest eigenvalue " + Number(smallest) +
                     "): some variable is a linear combination of others");
  }
}

ReducedMatrix ReduceWithSmc(const SquareMatrix& correlation, bool singular) {
  // The reducer overwrites the lower triangle in place, and FromLowerTriangle rebuilds the full
  // matrix from it.
  Eigen::MatrixXd lower = ToEigen(correlation);
  SmcReducer reducer(correlation.size);
  const bool fallback = reducer.Reduce(lower, singular);
  return {FromLowerTriangle(lower), fallback};
}

void ZeroBeyondRank(std::span<double> descending, int subjects) {
  // Zeroing starts at index subjects - 1, at least 0: with 4 subjects and 6 values, indices 3 to 5
  // become 0.
  for (std::size_t p = static_cast<std::size_t>(std::max(subjects - 1, 0)); p < descending.size(); ++p) {
    descending[p] = 0.0;
  }
}

ActualEigenvalues EigenvaluesForKind(const SquareMatrix& correlation, EigenKind kind, int subjects,
                                     FactorDiagonal diagonal) {
  if (kind == EigenKind::Components) {
    std::vector<double> values = EigenvaluesOf(correlation);
    ZeroBeyondRank(values, subjects);
    return {values, false, false};
  }
  Eigen::MatrixXd lower = ToEigen(correlation);
  SmcReducer reducer(correlation.size);
  const bool fallback = reducer.Reduce(lower, subjects <= correlation.size);
  // This short-circuits: with an SMC diagonal the one-factor fit is never run and counts as
  // converged, while with efa it replaces the diagonal.
  const bool converged = diagonal == FactorDiagonal::Smc || ReduceWithOneFactor(lower);
  return {EigenvaluesOf(FromLowerTriangle(lower)), fallback, !converged};
}

}  // namespace velmora::analysis
