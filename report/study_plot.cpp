/*
 * Builds the scree plot of one study result: a title from its size, one panel per eigenvalue kind,
 * and a subtitle and caption from its settings. StudyPlotSvg hands these to ScreePlotSvg to draw.
 * StudyPlotLayout rebuilds the same panels and words and asks ScreePlotFrames where each one lies.
 * Both paths call PlotPanels and PlotWordsOf with the same arguments, so the frames returned match
 * the drawn document.
 */
#include "report/study_plot.h"

#include <cstdint>
#include <string>

#include "engine/number_forms.h"
#include "report/criteria_report.h"
#include "report/report_terms.h"
#include "report/scree_plot.h"
#include "report/text_format.h"

namespace velmora::report {
namespace {

std::string PlotTitle(const analysis::StudyResult& report) {
  // A comparison with actual eigenvalues titles the plot as a parallel analysis. Subjects get
  // thousands separators; the variable count is written plain.
  return std::string(report.comparison ? "Parallel analysis" : "Random eigenvalues") + ": " +
         std::to_string(report.size.variables) + " variables, " +
         WithThousands(static_cast<std::uint64_t>(report.size.subjects)) + " subjects";
}

// The legend names the kind of reference data and of correlations, so that
// plots of one study by different settings cannot be taken for each other.
std::string RandomLabel(const analysis::RandomSettings& s) {
  switch (s.reference) {
    case analysis::ReferenceData::Permutation:
      return "Permuted";
    case analysis::ReferenceData::Resample:
      return "Resampled";
    // Normal reference data, and any value not named above, reads "Random".
    default:
      return "Random";
  }
}

std::string KindTitle(analysis::EigenKind kind) {
  return kind == analysis::EigenKind::Components ? "Components" : "Common factors";
}

std::vector<PlotPanel> PlotPanels(const analysis::StudyResult& report) {
  const std::string p = PercentileOrdinal(report.settings.percentile) + " percentile";
  const std::string random = RandomLabel(report.settings);
  // For ordinal correlation types the actual series carries the type's name in parentheses; for
  // the others the label stays plain.
  const std::string actual =
      analysis::IsOrdinal(report.settings.correlation)
          ? "Actual eigenvalues (" + std::string(analysis::CorrelationTypeName(report.settings.correlation)) +
                ")"
          : "Actual eigenvalues";
  const std::string randomPercentile = random + " " + p;
  std::vector<PlotPanel> panels;
  for (const analysis::KindResult& result : report.kinds) {
    PlotPanel panel;
    panel.title = KindTitle(result.kind);
    if (report.comparison) {
      // The random mean and percentile are cut to the length of the actual series, so all three
      // lines end at the same position. This needs both random series to hold at least n values.
      const auto n = static_cast<std::ptrdiff_t>(result.actual.size());
      panel.series.push_back({actual, result.actual});
      panel.series.push_back({random + " mean", {result.randomMean.begin(), result.randomMean.begin() + n}});
      panel.series.push_back(
          {randomPercentile, {result.simulated.percentile.begin(), result.simulated.percentile.begin() + n}});
      // `against` indexes the panel's series: the mean rule compares series 0 with series 1, the
      // random mean, and the percentile rule compares it with series 2, e.g. "95th percentile
      // rule".
      panel.rules = {{"mean rule", 1, result.retainedByMean}, {p + " rule", 2, result.retainedByPercentile}};
      // Gives titles such as "Components: 3 retained by the mean rule, 2 by the 95th percentile".
      panel.title += ": " + std::to_string(result.retainedByMean) + " retained by the mean rule, " +
                     std::to_string(result.retainedByPercentile) + " by the " + p;
    } else {
      // Without actual eigenvalues there is nothing to retain: only the two simulated series are
      // drawn, at full length, and the panel has no rules.
      panel.series.push_back({random + " mean", result.simulated.mean});
      panel.series.push_back({randomPercentile, result.simulated.percentile});
    }
    panels.push_back(std::move(panel));
  }
  // The counts of the other criteria are marked on the first panel only.
  if (!panels.empty()) panels.front().counts = CountMarks(report.criteria);
  return panels;
}

// "Pearson correlations; reference data: normal (wishart method)": what
// sets plots of the same study apart, said under the title.
std::string PlotSubtitle(const analysis::RandomSettings& s) {
  const std::string type = CorrelationWord(s.correlation);
  std::string reference(analysis::ReferenceDataName(s.reference));
  // Only normal reference data names its generating method. The resampled and permuted forms
  // replace the name with a phrase, and any other reference value reads as permuted.
  if (s.reference == analysis::ReferenceData::Normal) {
    reference += " (" + std::string(analysis::MethodName(s.method)) + " method)";
  } else if (s.reference == analysis::ReferenceData::Resample) {
    reference = "resampled from the study's columns";
  } else {
    reference = "the study's columns permuted";
  }
  return type + " correlations; reference data: " + reference;
}

// Where the plot's values come from, so that the plot alone says it.
PlotWords PlotWordsOf(const analysis::StudyResult& report, std::string_view source) {
  const analysis::RandomSettings& s = report.settings;
  PlotWords words;
  words.subtitle = PlotSubtitle(s);
  // Gives, e.g., "Data: 'bfi.sav'; N = 2,800, V = 25; ", then the subtitle, the replications, the
  // seed and the percentile, and ends with the program's name.
  words.caption = "Data: " + std::string(source) +
                  "; N = " + WithThousands(static_cast<std::uint64_t>(report.size.subjects)) +
                  ", V = " + std::to_string(report.size.variables) + "; " + words.subtitle + "; " +
                  WithThousands(static_cast<std::uint64_t>(s.replications)) + " replications, seed " +
                  std::to_string(s.seed) + "; " + PercentileOrdinal(s.percentile) +
                  " percentile (nearest rank). " + std::string(ProgramName()) + ".";
  return words;
}

}  // namespace

std::string StudyPlotSvg(const analysis::StudyResult& report, std::string_view source) {
  return ScreePlotSvg(PlotTitle(report), PlotPanels(report), PlotWordsOf(report, source));
}

std::vector<LaidOutPanel> StudyPlotLayout(const analysis::StudyResult& report, std::string_view source) {
  std::vector<PlotPanel> panels = PlotPanels(report);
  // The panels are passed here before being moved out below.
  const std::vector<PanelFrame> frames = ScreePlotFrames(panels, PlotWordsOf(report, source));
  std::vector<LaidOutPanel> laidOut;
  laidOut.reserve(panels.size());
  for (std::size_t i = 0; i < panels.size(); ++i)
    laidOut.push_back({KindTitle(report.kinds[i].kind), std::move(panels[i]), frames[i]});
  return laidOut;
}

}  // namespace velmora::report
