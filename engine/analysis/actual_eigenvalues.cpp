/*
 * Turns data or a given correlation matrix into the actual eigenvalues that parallel analysis
 * compares with random ones. CorrelationOfData scales each column by a power of two and correlates
 * in two passes. CheckCorrelationMatrix validates a supplied matrix. EigenvaluesForKind gives
 * component eigenvalues of the matrix itself, or factor eigenvalues of a reduced matrix whose
 * diagonal is replaced by SmcReducer and, for the one-factor diagonal, also by
 * ReduceWithOneFactor. Only the lower triangle of the reduced copy is read back and mirrored.
 */
#include "engine/analysis/actual_eigenvalues.h"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "engine/analysis/input_error.h"
#include "engine/analysis/one_factor_reduction.h"
#include "engine/analysis/smc_reduction.h"
#include "engine/number_forms.h"

namespace velmora::analysis {
namespace {

// Allowed deviation of a diagonal entry from 1, and between mirrored entries.
constexpr double kEntryTolerance = 1e-8;
// Scaled by the number of variables where it is used.
constexpr double kSingularTolerance = 1e-10;

Eigen::MatrixXd ToEigen(const SquareMatrix& matrix) {
  Eigen::MatrixXd out(matrix.size, matrix.size);
  for (int i = 0; i < matrix.size; ++i) {
    for (int j = 0; j < matrix.size; ++j) out(i, j) = matrix(i, j);
  }
  return out;
}

SquareMatrix FromLowerTriangle(const Eigen::MatrixXd& lower) {
  SquareMatrix out(static_cast<int>(lower.rows()));
  for (int i = 0; i < out.size; ++i) {
    for (int j = 0; j <= i; ++j) out(i, j) = out(j, i) = lower(i, j);
  }
  return out;
}

std::string Entry(int row, int column) {
  return "(" + std::to_string(row + 1) + ", " + std::to_string(column + 1) + ")";
}

std::string Number(double value) { return Format(value, NumberForm::ZeroPointFour); }

// The binary exponent of each column's largest magnitude: dividing the
// column by 2^exponent brings its values within +-1, exactly (a power of two
// changes no digit), so that the sums below neither overflow for values near
// 1e308 nor lose digits to underflow for values near 1e-308, and a column's
// scale cannot change its correlations at all. Throws InputError for a cell
// that is not a finite number and for a column without variance.
std::vector<int> ColumnExponents(const DataTable& data) {
  std::vector<int> exponents(static_cast<std::size_t>(data.columns()), 0);
  for (int c = 0; c < data.columns(); ++c) {
    // Starting from row 0 needs at least one row; CorrelationOfData has already required 3.
    double smallest = data.at(0, c);
    double largest = smallest;
    for (int r = 0; r < data.rows; ++r) {
      const double value = data.at(r, c);
      if (!std::isfinite(value)) {
        throw InputError("the value of subject " + std::to_string(r + 1) + " in variable " + std::to_string(c + 1) +
                         " ('" + data.names[static_cast<std::size_t>(c)] + "') is not a finite number");
      }
      smallest = std::min(smallest, value);
      largest = std::max(largest, value);
    }
    if (smallest == largest) {
      throw InputError("variable " + std::to_string(c + 1) + " ('" + data.names[static_cast<std::size_t>(c)] +
                       "') has no variance: it has the same value for every subject, so its correlations are "
                       "undefined");
    }
    // frexp gives e with the largest magnitude equal to m times 2^e, where 0.5 <= m < 1; a largest
    // magnitude of 300 gives e = 9, and 300/512 is about 0.59.
    std::frexp(std::max(std::abs(smallest), std::abs(largest)), &exponents[static_cast<std::size_t>(c)]);
  }
  return exponents;
}

}  // namespace

SquareMatrix CorrelationOfData(const DataTable& data) {
  const int v = data.columns();
  const int n = data.rows;
  if (v < 2) throw InputError("at least 2 variables are needed; the data have " + std::to_string(v));
  if (n < 3) throw InputError("at least 3 subjects are needed; the data have " + std::to_string(n));
  const std::vector<int> exponents = ColumnExponents(data);
  const auto scaled = [&](int r, int c) { return std::ldexp(data.at(r, c), -exponents[static_cast<std::size_t>(c)]); };
  // Two passes: the means first, then the cross-products of the deviations
  // from them, each sum at most n times 4 in size.
  std::vector<double> means(static_cast<std::size_t>(v), 0.0);
  for (int r = 0; r < n; ++r) {
    for (int c = 0; c < v; ++c) means[static_cast<std::size_t>(c)] += scaled(r, c);
  }
  for (double& mean : means) mean /= n;
  SquareMatrix products(v);
  std::vector<double> deviations(static_cast<std::size_t>(v));
  for (int r = 0; r < n; ++r) {
    for (int c = 0; c < v; ++c) deviations[static_cast<std::size_t>(c)] = scaled(r, c) - means[static_cast<std::size_t>(c)];
    for (int i = 0; i < v; ++i) {
      const double a = deviations[static_cast<std::size_t>(i)];
      // Only the lower triangle, j <= i, is accumulated; the diagonal holds each column's sum of
      // squared deviations.
      for (int j = 0; j <= i; ++j) products(i, j) += a * deviations[static_cast<std::size_t>(j)];
    }
  }
  SquareMatrix correlation(v);
  for (int i = 0; i < v; ++i) {
    correlation(i, i) = 1.0;
    for (int j = 0; j < i; ++j) {
      // The diagonal products are positive because ColumnExponents refused constant columns; the
      // clamp keeps rounding from pushing r just beyond -1 or 1.
      const double r = products(i, j) / std::sqrt(products(i, i) * products(j, j));
      correlation(i, j) = correlation(j, i) = std::clamp(r, -1.0, 1.0);
    }
  }
  return correlation;
}

void CheckCorrelationMatrix(const SquareMatrix& matrix) {
  const int v = matrix.size;
  if (v < 2) throw InputError("at least 2 variables are needed; the matrix has " + std::to_string(v));
  for (int i = 0; i < v; ++i) {
    if (std::abs(matrix(i, i) - 1.0) > kEntryTolerance) {
      throw InputError("diagonal entry " + Entry(i, i) + " is " + Number(matrix(i, i)) + ", not 1");
    }
    for (int j = 0; j < i; ++j) {
      if (std::abs(matrix(i, j) - matrix(j, i)) > kEntryTolerance) {
        throw InputError("the matrix is not symmetric: entry " + Entry(i, j) + " differs from entry " + Entry(j, i));
      }
      if (std::abs(matrix(i, j)) > 1.0) {
        throw InputError("entry " + Entry(i, j) + " is " + Number(matrix(i, j)) + ", beyond -1..1");
      }
    }
  }
  // EigenvaluesOf returns eigenvalues in descending order, so back() is the smallest.
  const double smallest = EigenvaluesOf(matrix).back();
  if (smallest < -kSingularTolerance * v) {
    throw InputError("the correlation matrix is not positive definite (smallest eigenvalue " + Number(smallest) +
                     ")");
  }
  // With 10 variables, anything up to 1e-9 counts as singular, and anything below -1e-9 as not
  // positive definite.
  if (smallest <= kSingularTolerance * v) {
    throw InputError("the correlation matrix is singular (smallest eigenvalue " + Number(smallest) +
                     "): some variable is a linear combination of others");
  }
}

ReducedMatrix ReduceWithSmc(const SquareMatrix& correlation, bool singular) {
  Eigen::MatrixXd lower = ToEigen(correlation);
  SmcReducer reducer(correlation.size);
  // The caller decides the singular flag; the returned flag tells whether the SMC fallback was
  // used.
  const bool fallback = reducer.Reduce(lower, singular);
  return {FromLowerTriangle(lower), fallback};
}

std::vector<double> EigenvaluesOf(const SquareMatrix& symmetric) {
  Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> solver(ToEigen(symmetric), Eigen::EigenvaluesOnly);
  const Eigen::VectorXd& ascending = solver.eigenvalues();
  const double* first = ascending.data();
  const double* last = first + ascending.size();
  // Eigen gives the eigenvalues in ascending order; reading them backwards gives them largest
  // first.
  return std::vector<double>(std::make_reverse_iterator(last), std::make_reverse_iterator(first));
}

void ZeroBeyondRank(std::span<double> descending, int subjects) {
  // With N subjects the correlation matrix has rank at most N - 1, so the values from index N - 1
  // on are set to exactly 0; N = 4 keeps three values, and N of 1 or less zeroes them all.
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
  // The singular flag is set when the subjects do not exceed the variables, where the matrix is
  // rank deficient.
  const bool fallback = reducer.Reduce(lower, subjects <= correlation.size);
  // With the SMC diagonal nothing more is done and convergence is reported. Otherwise, the
  // one-factor reduction runs on the SMC-reduced matrix, and its result gives the not-converged
  // flag.
  const bool converged = diagonal == FactorDiagonal::Smc || ReduceWithOneFactor(lower);
  return {EigenvaluesOf(FromLowerTriangle(lower)), fallback, !converged};
}

}  // namespace velmora::analysis
