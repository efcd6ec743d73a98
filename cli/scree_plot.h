#pragma once

#include <string>
#include <utility>
#include <vector>

namespace velmora::cli {

// One line of a scree plot: a value per position (position 1 first).
struct PlotSeries {
  std::string label;
  std::vector<double> values;
};

// One panel of a scree plot. With `retained` set (compare), the first series
// is the actual eigenvalues and the second the random ones they are
// compared with: the last retained position and the crossing of the two
// lines are marked.
struct PlotPanel {
  std::string title;
  std::vector<PlotSeries> series;
  int retained = -1;  // positions retained; -1: nothing to mark
  // Counts of other criteria, each with the names of those that gave it:
  // marked at the top of the plot above its position.
  std::vector<std::pair<int, std::string>> counts;
};

// Positions a panel draws; later ones are summarised under it, so that a
// study of many variables keeps the leading positions readable.
inline constexpr std::size_t kMostPlottedPositions = 40;

// A scree plot as a stand-alone SVG document, the panels one under another:
// eigenvalue against position, labelled axes with ticks, one line per series
// (the first drawn solid with markers, the others dashed and dotted) and a
// legend. The values must be finite and within +-1e300 (eigenvalues of
// correlation matrices are within +-V); throws std::domain_error otherwise.
std::string ScreePlotSvg(const std::string& title, const std::vector<PlotPanel>& panels);

}  // namespace velmora::cli
