#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "analysis/square_matrix.h"

namespace velmora::analysis {

// Raw scores: one column per variable, one row per subject.
struct DataTable {
  std::vector<std::string> names;  // from the header row
  int rows = 0;
  std::vector<double> values;  // row by row, names.size() values each

  int columns() const { return static_cast<int>(names.size()); }
  double at(int row, int column) const {
    return values[static_cast<std::size_t>(row) * names.size() + static_cast<std::size_t>(column)];
  }
};

// Comma-separated raw scores: a header row of variable names, then one row
// of numbers per subject. Cells may be quoted ("..."), lines may end in
// LF or CR LF, and blank lines are skipped. Throws InputError naming the line
// and column of a ragged row, a missing value (an empty cell, NA, NaN, "." or
// "?") or a cell that is not a finite number; missing values are never
// dropped.
DataTable ParseDataCsv(std::string_view text);

// A comma-separated correlation matrix: V rows of V numbers, optionally
// under a header row of names and after a first column of names. Checks
// only its shape and numbers (see CheckCorrelationMatrix for the rest).
SquareMatrix ParseCorrelationCsv(std::string_view text);

// Numbers separated by commas (spaces around them allowed): "3.2, 1.9,1.1".
std::vector<double> ParseNumberList(std::string_view text);

// A finite decimal number with nothing around it but spaces, or nothing.
bool ParseNumber(std::string_view text, double& value);

}  // namespace velmora::analysis
