#pragma once

#include <Eigen/Dense>

#include "analysis/base/square_matrix.h"

namespace velmora::analysis {

// The matrix as Eigen's, and back from the lower triangle of one (the part
// Eigen's Cholesky and eigen solvers write).
Eigen::MatrixXd ToEigen(const SquareMatrix& matrix);
SquareMatrix FromLowerTriangle(const Eigen::MatrixXd& lower);

}  // namespace velmora::analysis
