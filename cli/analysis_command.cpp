/*
 * Supplies the options that the simulate and compare commands share, runs the random-eigenvalue
 * simulation into a ParallelReport, and writes that report out. SimulateForReport fills
 * report.kinds from one simulation call. WriteReport then draws the optional scree plot through
 * PlotTitle and PlotPanels and writes the table as text, JSON or CSV. Every refusal goes through
 * RefuseInput, so each one is printed under the same prefix and gives kExitUsage.
 */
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

// The heading reads "Parallel analysis" when the report sets actual eigenvalues against random
// ones, and "Random eigenvalues" when it holds only simulated ones.
std::string PlotTitle(const ParallelReport& report) {
  return std::string(report.comparison ? "Parallel analysis" : "Random eigenvalues") + ": " +
         std::to_string(report.size.variables) + " variables, " +
         WithThousands(static_cast<std::uint64_t>(report.size.subjects)) + " subjects";
}

// Builds one panel per entry of report.kinds, in that order. In a comparison, the random series
// are cut to the number of actual eigenvalues, so all three series cover the same positions.
std::vector<PlotPanel> PlotPanels(const ParallelReport& report) {
  const std::string p = PercentileOrdinal(report.settings.percentile) + " percentile";
  std::vector<PlotPanel> panels;
  for (const KindResult& result : report.kinds) {
    PlotPanel panel;
    panel.title = result.kind == analysis::EigenKind::Components ? "Components" : "Common factors";
    if (report.comparison) {
      const auto n = static_cast<std::ptrdiff_t>(result.actual.size());
      panel.series.push_back({"Actual eigenvalues", result.actual});
      // The cut takes begin() + n, so randomMean and the percentiles must hold at least as many
      // entries as actual.
      panel.series.push_back({"Random mean", {result.randomMean.begin(), result.randomMean.begin() + n}});
      panel.series.push_back({"Random " + p, {result.simulated.percentile.begin(), result.simulated.percentile.begin() + n}});
      panel.retained = result.retainedByMean;
      panel.title += ": " + std::to_string(result.retainedByMean) + " retained by the mean rule, " +
                     std::to_string(result.retainedByPercentile) + " by the " + p;
    } else {
      panel.series.push_back({"Random mean", result.simulated.mean});
      panel.series.push_back({"Random " + p, result.simulated.percentile});
    }
    panels.push_back(std::move(panel));
  }
  return panels;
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
      {"kind", "components|factors|both", false,
       "components: eigenvalues of the correlation matrix; factors: of the reduced correlation matrix with\n"
       "      squared multiple correlations on the diagonal (a singular matrix, as with no more subjects than\n"
       "      variables, gets each variable's largest absolute correlation instead); both (default): the two\n"
       "      side by side from the same random data sets"},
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

// The list is taken by value and returned, so the caller's list is left unchanged. The order is
// the command's own options, then the simulation options, then the output options.
std::vector<OptionSpec> WithSharedOptions(std::vector<OptionSpec> own) {
  for (const std::vector<OptionSpec>& more : {SimulationOptions(), OutputOptions()}) {
    own.insert(own.end(), more.begin(), more.end());
  }
  return own;
}

int SimulateForReport(ParallelReport& report, std::span<const analysis::EigenKind> kinds, Streams streams) {
  // The product is formed in 64 bits, so a large count cannot overflow int. For example, 1,000 ×
  // 100 = 100,000 is accepted, while 1,000,000 × 21 = 21,000,000 is refused before any work
  // starts.
  if (static_cast<std::int64_t>(report.settings.replications) * report.size.variables > kMostStoredValues) {
    return RefuseInput("replications times variables must not exceed 20,000,000 (every simulated eigenvalue "
                       "is kept for the percentiles)",
                       streams.err);
  }
  // The meter writes to the error stream, so progress never mixes with the report on standard
  // output.
  ProgressMeter meter(streams.err);
  std::vector<analysis::RandomEigenvalues> simulated = analysis::SimulateRandomEigenvalues(
      report.settings, report.size, kinds, [&](int done, int total) { meter(done, total); });
  meter.Finish();
  // Cleared first, so that a report used twice does not keep the kinds from an earlier run.
  // simulated[k] is paired with kinds[k], so the simulation must return one result per kind, in
  // the same order.
  report.kinds.clear();
  for (std::size_t k = 0; k < kinds.size(); ++k) {
    KindResult result;
    result.kind = kinds[k];
    result.simulated = std::move(simulated[k]);
    report.kinds.push_back(std::move(result));
  }
  return kExitSuccess;
}

// An empty result means the options can be used together.
std::string OutputOptionsProblem(const ParsedOptions& options) {
  if (options.flag("json") && options.flag("csv")) return "choose one of --json and --csv";
  return {};
}

int WriteReport(const ParallelReport& report, const ParsedOptions& options, Streams streams) {
  // The plot is written before the table. A plot that cannot be written ends the command with
  // kExitUsage before any report is printed.
  if (options.values.contains("plot")) {
    const std::string& path = options.value("plot");
    std::ofstream file(path, std::ios::binary);
    file << ScreePlotSvg(PlotTitle(report), PlotPanels(report));
    // The file is closed before its state is tested, so a failure while flushing at close also
    // counts as a failed write.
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
  // Flushing first means that a write error still buffered shows up in the stream state. A failed
  // stream gives exit status 1 rather than success.
  streams.out.flush();
  return streams.out ? kExitSuccess : 1;
}

std::string ReadWholeFile(const std::string& path) {
  std::error_code ignored;
  // Tested before opening, so that a directory gets its own message rather than a vaguer open or
  // read failure. If the test itself fails, its error is ignored and the open below decides.
  if (std::filesystem::is_directory(path, ignored)) {
    throw analysis::InputError("cannot read '" + path + "': it is a directory");
  }
  std::ifstream file(path, std::ios::binary);
  // errno, as left by the failed open, supplies the reason that follows the path.
  if (!file) throw analysis::InputError("cannot read '" + path + "': " + std::strerror(errno));
  std::ostringstream content;
  content << file.rdbuf();
  // bad() after the copy catches a read that failed partway. In that case the partial content is
  // never returned.
  if (file.bad()) throw analysis::InputError("cannot read '" + path + "'");
  return content.str();
}

int RefuseInput(std::string_view message, std::ostream& err) {
  err << "velmora-cli: " << message << '\n';
  return kExitUsage;
}

}  // namespace velmora::cli
