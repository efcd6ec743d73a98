#pragma once

#include <string>
#include <vector>

namespace velmora::cli {

// One line of a scree plot: a value per position (position 1 first).
struct PlotSeries {
  std::string label;
  std::vector<double> values;
};

// A scree plot as a stand-alone SVG document: eigenvalue against position,
// labelled axes with ticks, one line per series (the first drawn solid with
// markers, the others dashed and dotted) and a legend. The values must be
// finite and within +-1e300 (eigenvalues of correlation matrices are within
// +-V); throws std::domain_error otherwise.
std::string ScreePlotSvg(const std::string& title, const std::vector<PlotSeries>& series);

}  // namespace velmora::cli
