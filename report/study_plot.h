#pragma once

#include <string>
#include <string_view>

#include "analysis/study/study_result.h"

namespace velmora::report {

// The scree plot of a study as an SVG document: a panel per kind with the
// actual eigenvalues against the random mean and percentile and the counts
// of both rules and of the criteria marked, titled with the study's size and
// captioned with its settings. `source` names where the actual eigenvalues
// came from ("'bfi.sav'", "eigenvalues as given", "simulated only").
std::string StudyPlotSvg(const analysis::StudyResult& report, std::string_view source);

}  // namespace velmora::report
