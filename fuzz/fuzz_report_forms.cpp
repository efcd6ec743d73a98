// Fuzz target: the output forms of simulate and compare (text, JSON, CSV and
// the SVG scree plot) on reports of any numbers and any source text.
//
// The input fills a report: its settings, counts and flags, the bit
// patterns of its values (so NaN, infinities, subnormals and the largest
// doubles all come up) and the text naming where the actual eigenvalues came
// from. A report holding a value that is not finite must be refused by
// NonFiniteValue; every other report must come out as printable UTF-8 text,
// JSON that parses, CSV of equal records and a well-formed SVG without NaN
// or infinities, and the JSON must hold each value's shortest form.

#include <fuzzer/FuzzedDataProvider.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "fuzz/output_checks.h"
#include "fuzz/report_form.h"
#include "report/parallel_report.h"
#include "report/scree_plot.h"
#include "report/text_format.h"

namespace {

using velmora::analysis::StudyResult;

std::vector<double> Values(FuzzedDataProvider& in, std::size_t count) {
  std::vector<double> values(count);
  for (double& value : values) {
    // Mostly ordinary eigenvalues, now and then any bit pattern.
    value = in.ConsumeBool() ? std::bit_cast<double>(in.ConsumeIntegral<std::uint64_t>())
                             : in.ConsumeFloatingPointInRange<double>(-2.0, 1000.0);
  }
  return values;
}

StudyResult ReportFrom(FuzzedDataProvider& in) {
  StudyResult report;
  report.comparison = in.ConsumeBool();
  const int positions = in.ConsumeIntegralInRange<int>(1, 60);
  const auto count = static_cast<std::size_t>(positions);
  report.size = {positions, in.ConsumeIntegralInRange<int>(3, 1'000'000)};
  report.settings.replications = in.ConsumeIntegralInRange<int>(2, 1'000'000);
  report.settings.seed = in.ConsumeIntegral<std::uint64_t>();
  report.settings.percentile = in.ConsumeIntegralInRange<int>(1, 9999);
  report.actualSource = in.ConsumeRandomLengthString(300);
  report.settings.reference =
      static_cast<velmora::analysis::ReferenceData>(in.ConsumeIntegralInRange<int>(0, 2));
  report.settings.correlation =
      static_cast<velmora::analysis::CorrelationType>(in.ConsumeIntegralInRange<int>(0, 2));
  report.settings.method = in.ConsumeBool() ? velmora::analysis::ReferenceMethod::Data
                                            : velmora::analysis::ReferenceMethod::Wishart;
  const int smoothed = in.ConsumeIntegralInRange<int>(0, report.settings.replications);
  if (report.comparison && in.ConsumeBool()) {
    // A data file's description: names and reasons in any bytes, the
    // correlation type and its smoothing as the engine gives them.
    velmora::analysis::DataDescription& data = report.data.emplace();
    data.reading = in.ConsumeRandomLengthString(80);
    for (int i = 0; i < positions; ++i) data.correlation.names.push_back(in.ConsumeRandomLengthString(20));
    data.correlation.type = report.settings.correlation;
    data.typeReason = in.ConsumeBool() ? in.ConsumeRandomLengthString(80) : std::string();
    data.ordinalHint = in.ConsumeBool() ? in.ConsumeRandomLengthString(80) : std::string();
    data.correlation.correctedPairs = in.ConsumeIntegralInRange<int>(0, positions * (positions - 1) / 2);
    if (in.ConsumeBool()) data.correlation.smoothedFrom = in.ConsumeFloatingPointInRange<double>(-10.0, 1e-8);
    data.referenceFromData = report.settings.reference != velmora::analysis::ReferenceData::Normal;
    data.correlation.rows = in.ConsumeIntegralInRange<std::size_t>(3, 1'000'000);
    data.correlation.subjects = report.size.subjects;
  }
  // One kind or both, components first, as the commands give them.
  const bool both = in.ConsumeBool();
  const bool factorsOnly = !both && in.ConsumeBool();
  for (const auto kind : {velmora::analysis::EigenKind::Components, velmora::analysis::EigenKind::Factors}) {
    if (!both && (kind == velmora::analysis::EigenKind::Factors) != factorsOnly) continue;
    velmora::analysis::KindResult& result = report.kinds.emplace_back();
    result.kind = kind;
    result.simulated.singularFallback = in.ConsumeBool();
    result.simulated.smoothedReplications = smoothed;
    result.actualFallback = in.ConsumeBool();
    result.tablePositions = in.ConsumeIntegralInRange<int>(0, positions);
    result.retainedByMean = in.ConsumeIntegralInRange<int>(0, positions);
    result.retainedByPercentile = in.ConsumeIntegralInRange<int>(0, positions);
    result.simulated.mean = Values(in, count);
    result.simulated.standardError = Values(in, count);
    result.simulated.percentile = Values(in, count);
    if (report.comparison) {
      result.actual = Values(in, count);
      result.randomMean = Values(in, count);
      result.randomMeanError = Values(in, count);
    }
  }
  return report;
}

std::string Written(const StudyResult& report, void (*write)(const StudyResult&, std::ostream&)) {
  std::ostringstream out;
  write(report, out);
  return out.str();
}

std::string Checked(std::string_view form, const std::string& fault) {
  return fault.empty() ? std::string() : std::string(form) + ": " + fault;
}

std::string ReportFault(const StudyResult& report) {
  if (std::string fault = Checked("text", PrintableUtf8Fault(Written(report, velmora::report::WriteText)));
      !fault.empty()) {
    return fault;
  }
  const std::string json = Written(report, velmora::report::WriteJson);
  if (std::string fault = Checked("JSON", JsonFault(json)); !fault.empty()) return fault;
  for (const velmora::analysis::KindResult& result : report.kinds) {
    for (const double value : report.comparison ? result.actual : result.simulated.mean) {
      if (json.find(": " + velmora::report::ShortestText(value) + ",") == std::string::npos) {
        return "JSON: a value is not written in its shortest form";
      }
    }
  }
  if (std::string fault = Checked("CSV", CsvFault(Written(report, velmora::report::WriteCsv)));
      !fault.empty()) {
    return fault;
  }
  std::vector<velmora::report::PlotPanel> panels;
  bool plottable = true;
  for (const velmora::analysis::KindResult& result : report.kinds) {
    velmora::report::PlotPanel& panel = panels.emplace_back();
    panel.title = "Panel";
    panel.series = {{"Actual eigenvalues", report.comparison ? result.actual : result.simulated.mean},
                    {"Random mean", report.comparison ? result.randomMean : result.simulated.mean},
                    {"Random 95th percentile", result.simulated.percentile}};
    if (report.comparison) {
      panel.rules = {{"mean rule", 1, result.retainedByMean},
                     {"95th percentile rule", 2, result.retainedByPercentile}};
    }
    for (const auto& line : panel.series) {
      for (const double v : line.values) plottable = plottable && std::abs(v) <= 1e300;
    }
  }
  try {
    const std::string svg =
        velmora::report::ScreePlotSvg("Parallel analysis: 5 variables, 100 subjects", panels);
    if (!plottable) return "SVG: a value beyond 1e300 was drawn";
    return Checked("SVG", SvgFault(svg));
  } catch (const std::domain_error&) {
    return plottable ? "SVG: refused plottable values" : std::string();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const StudyResult report = ReportFrom(in);
  const std::string input(reinterpret_cast<const char*>(data), size);
  if (!velmora::report::NonFiniteValue(report).empty()) return 0;
  FailOnFault(ReportFault(report), input);
  return 0;
}
