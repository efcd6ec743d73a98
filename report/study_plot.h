#pragma once

#include <string>
#include <string_view>

#include <vector>

#include "analysis/study/study_result.h"
#include "report/scree_plot.h"

namespace velmora::report {

// The scree plot of a study as an SVG document: a panel per kind with the
// actual eigenvalues against the random mean and percentile and the counts
// of both rules and of the criteria marked, titled with the study's size and
// captioned with its settings. `source` names where the actual eigenvalues
// came from ("'bfi.sav'", "eigenvalues as given", "simulated only").
std::string StudyPlotSvg(const analysis::StudyResult& report, std::string_view source);

// A panel of a study's plot, its series and where StudyPlotSvg draws it:
// what a view of the drawing needs to say which values lie under a point.
struct LaidOutPanel {
  std::string kind;  // "Components", "Common factors"
  PlotPanel panel;
  PanelFrame frame;
};
std::vector<LaidOutPanel> StudyPlotLayout(const analysis::StudyResult& report, std::string_view source);

}  // namespace velmora::report
