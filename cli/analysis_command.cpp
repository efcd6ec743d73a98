#include "analysis_command.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "analysis/input_error.h"
#include "option_values.h"
#include "progress_meter.h"
#include "scree_plot.h"

namespace velmora::cli {
namespace {

std::string PlotTitle(const ParallelReport& report) {
  return std::string(report.comparison ? "Parallel analysis" : "Random eigenvalues") + ": " +
         std::to_string(report.size.variables) + " variables, " +
         WithThousands(static_cast<std::uint64_t>(report.size.subjects)) + " subjects, " +
         std::string(analysis::KindName(report.settings.kind));
}

std::vector<PlotSeries> PlotLines(const ParallelReport& report) {
  const std::string p = PercentileOrdinal(report.settings.percentile) + " percentile";
  std::vector<PlotSeries> lines;
  if (report.comparison) {
    const std::size_t n = report.actual.size();
    lines.push_back({"Actual eigenvalues", report.actual});
    lines.push_back({"Random mean", {report.randomMean.begin(), report.randomMean.begin() + static_cast<std::ptrdiff_t>(n)}});
    lines.push_back({"Random " + p,
                     {report.simulated.percentile.begin(), report.simulated.percentile.begin() + static_cast<std::ptrdiff_t>(n)}});
  } else {
    lines.push_back({"Random mean", report.simulated.mean});
    lines.push_back({"Random " + p, report.simulated.percentile});
  }
  return lines;
}

// Every simulated eigenvalue is kept until the percentiles are taken.
constexpr std::int64_t kMostStoredValues = 20'000'000;

std::vector<OptionSpec> SimulationOptions() {
  return {
      {"replications", "R", false, "random data sets to simulate, 2 to 1,000,000 (default 1,000)"},
      {"seed", "S", false, "seed of the random streams, 0 to 2^64-1 (default 20261213); always printed"},
      {"percentile", "P", false,
       "percentile of the random eigenvalues, above 0 and below 100 (default 95); nearest rank: the\n"
       "      ceil(P/100 x R)-th smallest of the R simulated values at each position"},
      {"kind", "components|factors", false,
       "components: eigenvalues of the correlation matrix (default); factors: of the reduced correlation\n"
       "      matrix with squared multiple correlations on the diagonal (a singular matrix, as with no more\n"
       "      subjects than variables, gets each variable's largest absolute correlation instead)"},
      {"method", "wishart|data", false,
       "how the random correlation matrices are drawn, both exact for normal data: wishart (default) draws\n"
       "      the centred cross-products at once by Bartlett's decomposition, at a cost independent of N;\n"
       "      data draws every one of the N x V values"},
      {"threads", "T", false, "threads to simulate on (default: the processor count); the results do not depend on it"},
  };
}

std::vector<OptionSpec> OutputOptions() {
  return {
      {"json", "", false, "write JSON instead of the text table"},
      {"csv", "", false, "write CSV instead of the text table (the seed and settings then go to standard error)"},
      {"plot", "FILE.svg", false, "also draw the scree plot as an SVG file"},
  };
}

}  // namespace

std::vector<OptionSpec> WithSharedOptions(std::vector<OptionSpec> own) {
  for (const std::vector<OptionSpec>& more : {SimulationOptions(), OutputOptions()}) {
    own.insert(own.end(), more.begin(), more.end());
  }
  return own;
}

int SimulateForReport(ParallelReport& report, Streams streams) {
  if (static_cast<std::int64_t>(report.settings.replications) * report.size.variables > kMostStoredValues) {
    return RefuseInput("replications times variables must not exceed 20,000,000 (every simulated eigenvalue "
                       "is kept for the percentiles)",
                       streams.err);
  }
  ProgressMeter meter(streams.err);
  report.simulated = analysis::SimulateRandomEigenvalues(report.settings, report.size,
                                                         [&](int done, int total) { meter(done, total); });
  meter.Finish();
  return kExitSuccess;
}

std::string OutputOptionsProblem(const ParsedOptions& options) {
  if (options.flag("json") && options.flag("csv")) return "choose one of --json and --csv";
  return {};
}

int WriteReport(const ParallelReport& report, const ParsedOptions& options, Streams streams) {
  if (options.values.contains("plot")) {
    const std::string& path = options.value("plot");
    std::ofstream file(path, std::ios::binary);
    file << ScreePlotSvg(PlotTitle(report), PlotLines(report));
    file.close();
    if (!file) return RefuseInput("cannot write the plot to '" + path + "'", streams.err);
  }
  if (options.flag("json")) {
    WriteJson(report, streams.out);
  } else if (options.flag("csv")) {
    WriteCsv(report, streams.out);
    streams.err << "velmora-cli: " << SettingsLine(report) << '\n';
  } else {
    WriteText(report, streams.out);
  }
  streams.out.flush();
  return streams.out ? kExitSuccess : 1;
}

std::string ReadWholeFile(const std::string& path) {
  std::error_code ignored;
  if (std::filesystem::is_directory(path, ignored)) {
    throw analysis::InputError("cannot read '" + path + "': it is a directory");
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) throw analysis::InputError("cannot read '" + path + "': " + std::strerror(errno));
  std::ostringstream content;
  content << file.rdbuf();
  if (file.bad()) throw analysis::InputError("cannot read '" + path + "'");
  return content.str();
}

int RefuseInput(std::string_view message, std::ostream& err) {
  err << "velmora-cli: " << message << '\n';
  return kExitUsage;
}

}  // namespace velmora::cli
