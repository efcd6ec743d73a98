#pragma once

#include <vector>

#include "analysis/base/square_matrix.h"

namespace velmora::analysis {

// A symmetric matrix's eigenvalues, largest first.
std::vector<double> EigenvaluesOf(const SquareMatrix& symmetric);

}  // namespace velmora::analysis
