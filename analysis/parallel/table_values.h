#pragma once

#include <vector>

namespace velmora::analysis {

// Whether the built-in reference tables cover a study size: 5 to 100
// variables and 100 to 2,500 subjects.
bool TablesCover(int variables, int subjects);

// The random eigenvalues and standard errors of a covered study size, by the
// window's interpolation between the four surrounding grid points; as in the
// window's report, for positions 1 to the lower variables level only.
struct TableValues {
  std::vector<double> mean;
  std::vector<double> standardError;
};
TableValues InterpolatedTableValues(int variables, int subjects);

}  // namespace velmora::analysis
