#pragma once

#include <Eigen/Core>

#include "analysis/ordinal/smoothing_floor.h"

namespace velmora::ordinal {

// A correlation matrix whose smallest eigenvalue is below kSmoothingFloor is
// made positive definite: eigenvalues below the floor raised to it, all
// rescaled to sum to the number of variables, the matrix rebuilt from its
// eigenvectors and rescaled to a unit diagonal. Gives whether it did so and
// the smallest eigenvalue before; a positive definite matrix is left
// untouched, bit for bit.
struct Smoothing {
  bool applied = false;
  double smallestBefore = 0.0;
};

Smoothing SmoothToPositiveDefinite(Eigen::MatrixXd& correlation);

}  // namespace velmora::ordinal
