#pragma once

#include <QString>

#include "analysis/study/study_result.h"

namespace velmora::studyoutput {

// The files a study is exported as.
enum class ExportForm { ReportPdf, PlotSvg, PlotPng, ResultsCsv, ResultsJson };

// A study with what its outputs say about where it came from: `source` as
// the plot's caption names it ("'bfi.sav'"), `dataPath` the file read, which
// no export may replace (empty when none was read).
struct ExportedStudy {
  const analysis::StudyResult* study = nullptr;
  QString source;
  QString dataPath;
};

// Writes the form to `target` through a temporary file renamed over it once
// complete (so a failed write leaves the old file as it was), refusing a
// target that is the data file (the same file by any name or link) or a
// folder. The plot and the results are byte for byte what the command line
// writes for the same study. Returns the empty string on success, otherwise
// the reason, naming the file.
QString ExportStudy(const ExportedStudy& study, ExportForm form, const QString& target);

// The file dialog's filter for a form: "PDF report (*.pdf)".
QString ExportFilter(ExportForm form);

}  // namespace velmora::studyoutput
