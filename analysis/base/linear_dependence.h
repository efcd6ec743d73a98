#pragma once

#include <span>
#include <vector>

#include "analysis/base/square_matrix.h"

namespace velmora::analysis {

// Within this share of its variance a variable counts as a linear
// combination of others.
inline constexpr double kDependenceTolerance = 1e-10;

// A variable that is a linear combination of earlier ones:
// value(column) = constant + sum of coefficient * value(term column).
struct LinearDependence {
  struct Term {
    int column = 0;
    double coefficient = 0.0;
  };
  int column = 0;
  std::vector<Term> terms;  // earlier columns, in order
  double constant = 0.0;
  bool dataUnits = false;  // coefficients in the data's units; otherwise in standard scores (constant 0)
};

// The variables of a correlation matrix, in order, that the earlier ones
// (those not themselves dependent) predict to within kDependenceTolerance of
// their variance: a copied column, the sum of two columns. Such a matrix is
// singular. With the variables' means and standard deviations (as many as
// the matrix has variables) the coefficients are given in the data's units,
// otherwise in standard scores. Terms whose coefficient is below 1e-8 of
// the largest one are left out, and so is a constant below 1e-8 of the
// variable's mean and standard deviation together. Takes time of the order
// of the variables cubed.
std::vector<LinearDependence> LinearDependences(const SquareMatrix& correlation,
                                                std::span<const double> means = {},
                                                std::span<const double> deviations = {});

}  // namespace velmora::analysis
