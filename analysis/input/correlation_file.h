#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "analysis/base/square_matrix.h"
#include "analysis/input/delimited_text.h"

namespace velmora::input {

inline constexpr int kMostMatrixVariables = 1000;

// A correlation matrix as read from a file, and how it was written.
struct CorrelationFile {
  analysis::SquareMatrix matrix;
  std::vector<std::string> names;  // from a header row or a first column of names; empty when there is none
  std::string source;  // "lower triangle, 5 variables, semicolon-separated text, decimal comma, ..."
};

// A delimited correlation matrix, in any dialect DetectDialect knows: V rows
// of V numbers, or only the lower or only the upper triangle with the rest
// empty (or the rows cut short), optionally under a header row of names and
// after a first column of names. The other half of a triangle is its mirror
// image. Checks only the shape and the numbers (see CheckCorrelationMatrix
// for the rest). Throws InputError naming the file's own line and column.
CorrelationFile ReadCorrelationMatrix(std::string_view text, const DialectChoice& dialect);

}  // namespace velmora::input
