#include "analysis/actual_eigenvalues.h"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "analysis/input_error.h"
#include "analysis/smc_reduction.h"
#include "number_forms.h"

namespace velmora::analysis {
namespace {

constexpr double kEntryTolerance = 1e-8;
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

}  // namespace

SquareMatrix CorrelationOfData(const DataTable& data) {
  const int v = data.columns();
  const int n = data.rows;
  if (v < 2) throw InputError("at least 2 variables are needed; the data have " + std::to_string(v));
  if (n < 3) throw InputError("at least 3 subjects are needed; the data have " + std::to_string(n));
  std::vector<double> means(static_cast<std::size_t>(v), 0.0);
  for (int r = 0; r < n; ++r) {
    for (int c = 0; c < v; ++c) means[static_cast<std::size_t>(c)] += data.at(r, c);
  }
  for (double& mean : means) mean /= n;
  SquareMatrix products(v);
  for (int r = 0; r < n; ++r) {
    for (int i = 0; i < v; ++i) {
      const double a = data.at(r, i) - means[static_cast<std::size_t>(i)];
      for (int j = 0; j <= i; ++j) products(i, j) += a * (data.at(r, j) - means[static_cast<std::size_t>(j)]);
    }
  }
  for (int i = 0; i < v; ++i) {
    if (!(products(i, i) > 0.0)) {
      throw InputError("variable " + std::to_string(i + 1) + " ('" + data.names[static_cast<std::size_t>(i)] +
                       "') has the same value for every subject: its correlations are undefined");
    }
  }
  SquareMatrix correlation(v);
  for (int i = 0; i < v; ++i) {
    correlation(i, i) = 1.0;
    for (int j = 0; j < i; ++j) {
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
  const double smallest = EigenvaluesOf(matrix).back();
  if (smallest < -kSingularTolerance * v) {
    throw InputError("the correlation matrix is not positive definite (smallest eigenvalue " + Number(smallest) +
                     ")");
  }
  if (smallest <= kSingularTolerance * v) {
    throw InputError("the correlation matrix is singular (smallest eigenvalue " + Number(smallest) +
                     "): some variable is a linear combination of others");
  }
}

ReducedMatrix ReduceWithSmc(const SquareMatrix& correlation, bool singular) {
  Eigen::MatrixXd lower = ToEigen(correlation);
  SmcReducer reducer(correlation.size);
  const bool fallback = reducer.Reduce(lower, singular);
  return {FromLowerTriangle(lower), fallback};
}

std::vector<double> EigenvaluesOf(const SquareMatrix& symmetric) {
  Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> solver(ToEigen(symmetric), Eigen::EigenvaluesOnly);
  const Eigen::VectorXd& ascending = solver.eigenvalues();
  const double* first = ascending.data();
  const double* last = first + ascending.size();
  return std::vector<double>(std::make_reverse_iterator(last), std::make_reverse_iterator(first));
}

void ZeroBeyondRank(std::span<double> descending, int subjects) {
  for (std::size_t p = static_cast<std::size_t>(std::max(subjects - 1, 0)); p < descending.size(); ++p) {
    descending[p] = 0.0;
  }
}

ActualEigenvalues EigenvaluesForKind(const SquareMatrix& correlation, EigenKind kind, int subjects) {
  if (kind == EigenKind::Components) {
    std::vector<double> values = EigenvaluesOf(correlation);
    ZeroBeyondRank(values, subjects);
    return {values, false};
  }
  ReducedMatrix reduced = ReduceWithSmc(correlation, subjects <= correlation.size);
  return {EigenvaluesOf(reduced.matrix), reduced.singularFallback};
}

}  // namespace velmora::analysis
