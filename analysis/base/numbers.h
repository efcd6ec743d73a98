#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "analysis/base/square_matrix.h"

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

// Numbers separated by commas (spaces around them allowed): "3.2, 1.9,1.1".
std::vector<double> ParseNumberList(std::string_view text);

// The text without spaces and tabs around it.
std::string_view Trimmed(std::string_view text);

// The text as one finite decimal number with nothing around it but spaces
// and tabs ("1.5", "+2", "-3e4"), locale-free; false for anything else
// ("12abc", "1,5", "inf", the empty text). Stricter than the window core's
// Val on purpose: Val reads the leading number of a field and ignores the
// rest, while a data cell or an option's value that holds more than a
// number must be refused, not read in part.
bool ParseStrictNumber(std::string_view text, double& value);

}  // namespace velmora::analysis
