#include "analysis/base/data_correlation.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "analysis/base/input_error.h"

namespace velmora::analysis {
namespace {

// The binary exponent of each column's largest magnitude: dividing the
// column by 2^exponent brings its values within +-1, exactly (a power of two
// changes no digit), so that the sums below neither overflow for values near
// 1e308 nor lose digits to underflow for values near 1e-308, and a column's
// scale cannot change its correlations at all. Throws InputError for a cell
// that is not a finite number and for a column without variance.
std::vector<int> ColumnExponents(const DataTable& data) {
  std::vector<int> exponents(static_cast<std::size_t>(data.columns()), 0);
  for (int c = 0; c < data.columns(); ++c) {
    double smallest = data.at(0, c);
    double largest = smallest;
    for (int r = 0; r < data.rows; ++r) {
      const double value = data.at(r, c);
      if (!std::isfinite(value)) {
        throw InputError("the value of subject " + std::to_string(r + 1) + " in variable " +
                         std::to_string(c + 1) + " ('" + data.names[static_cast<std::size_t>(c)] +
                         "') is not a finite number");
      }
      smallest = std::min(smallest, value);
      largest = std::max(largest, value);
    }
    if (smallest == largest) {
      throw InputError("variable " + std::to_string(c + 1) + " ('" + data.names[static_cast<std::size_t>(c)] +
                       "') has no variance: it has the same value for every subject, so its correlations are "
                       "undefined");
    }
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
  const auto scaled = [&](int r, int c) {
    return std::ldexp(data.at(r, c), -exponents[static_cast<std::size_t>(c)]);
  };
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
    for (int c = 0; c < v; ++c)
      deviations[static_cast<std::size_t>(c)] = scaled(r, c) - means[static_cast<std::size_t>(c)];
    for (int i = 0; i < v; ++i) {
      const double a = deviations[static_cast<std::size_t>(i)];
      for (int j = 0; j <= i; ++j) products(i, j) += a * deviations[static_cast<std::size_t>(j)];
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

}  // namespace velmora::analysis
