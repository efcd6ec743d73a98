#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmora::report {

// One line of a scree plot: a value per position (position 1 first).
struct PlotSeries {
  std::string label;
  std::vector<double> values;
};

// A retention rule of compare: the first series (the actual eigenvalues)
// against the series `against`; `retained` positions lie above it.
struct PlotRule {
  std::string name;  // "mean rule"
  std::size_t against = 1;
  int retained = 0;
};

// One panel of a scree plot. Each rule (compare) marks its last retained
// position with a line and a label above the plot, and the crossing of the
// actual line with its own.
struct PlotPanel {
  std::string title;
  std::vector<PlotSeries> series;
  std::vector<PlotRule> rules;
  // Counts of other criteria, each with the names of those that gave it:
  // marked at the top of the plot above its position.
  std::vector<std::pair<int, std::string>> counts;
};

// What the plot says besides its panels: a line under the title (what kind
// of correlations and reference data it shows) and a caption beneath the
// panels with its provenance, wrapped to the plot's width.
struct PlotWords {
  std::string subtitle;
  std::string caption;
};

// Positions a panel draws; later ones are summarised under it, so that a
// study of many variables keeps the leading positions readable.
inline constexpr std::size_t kMostPlottedPositions = 40;

// A scree plot as a stand-alone SVG document, the panels one under another:
// eigenvalue against position, labelled axes with ticks, one line per series
// (the first drawn solid with markers, the others dashed and dotted) and a
// legend in a column of its own beside the plot, so that no label drawn on
// the plot can fall under it. The values must be finite and within +-1e300
// (eigenvalues of correlation matrices are within +-V); throws
// std::domain_error otherwise.
std::string ScreePlotSvg(const std::string& title, const std::vector<PlotPanel>& panels,
                         const PlotWords& words = {});

// Where a panel's plot lies in the SVG document, in the document's units,
// and how its axes map positions and values onto it: the frame the drawing
// itself is laid out by.
struct PanelFrame {
  std::size_t positions = 0;  // drawn, from 1
  double low = 0;             // the value at the plot's bottom edge
  double top = 0;             // and at its top edge
  double yStep = 1;           // between ticks of the y axis
  double plotLeft = 0;
  double plotTop = 0;
  double plotRight = 0;
  double plotBottom = 0;
  double x(double position) const;  // the column of a position (1 at plotLeft)
  double y(double value) const;     // the row of a value
  double value(double row) const;   // the value at a row
};

// The frames of ScreePlotSvg's panels, for the same panels and words.
std::vector<PanelFrame> ScreePlotFrames(const std::vector<PlotPanel>& panels, const PlotWords& words = {});

// The width a text is given on the plot, in pixels: a generous average
// character width, wider than that of the common sans-serif fonts, so that
// what is laid out by it does not collide when drawn with any of them.
double TextWidth(std::string_view text, double fontSize);

}  // namespace velmora::report
