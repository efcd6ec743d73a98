#include "analysis_command.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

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
      {"threads", "T", false, "threads to simulate on (default: the processor count); the results do not depend on it"},
  };
}

std::vector<OptionSpec> OutputOptions() {
  return {
      {"json", "", false, "write JSON instead of the text table"},
      {"csv", "", false, "write CSV instead of the text table (the seed and settings then go to standard error)"},
      {"output", "FILE", false,
       "write the report (text, JSON or CSV) to FILE instead of standard output; FILE is replaced only\n"
       "      once the report is complete, and never when it is an input file"},
      {"plot", "FILE.svg", false, "also draw the scree plot as an SVG file (replaced only once complete)"},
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

ReportFiles CheckReportFiles(const ParsedOptions& options, std::span<const std::filesystem::path> inputs) {
  ReportFiles files;
  const auto check = [&](std::string_view option, std::string_view what) -> std::optional<OutputFile> {
    if (!options.values.contains(option)) return std::nullopt;
    const std::string& path = options.value(option);
    try {
      return OutputFile(path, inputs);
    } catch (const OutputFileError& error) {
      throw OutputFileError("cannot write " + std::string(what) + " to '" + path + "': " + error.what());
    } catch (const std::filesystem::filesystem_error& error) {
      throw OutputFileError("cannot write " + std::string(what) + " to '" + path + "': " + error.code().message());
    }
  };
  files.output = check("output", "the report");
  files.plot = check("plot", "the plot");
  if (files.output && files.plot) {
    namespace fs = std::filesystem;
    std::error_code outputError;
    std::error_code plotError;
    std::error_code ignored;  // two files that cannot be compared are not the same
    const fs::path output = fs::weakly_canonical(fs::absolute(files.output->path()), outputError);
    const fs::path plot = fs::weakly_canonical(fs::absolute(files.plot->path()), plotError);
    if ((!outputError && !plotError && output == plot) ||
        fs::equivalent(files.output->path(), files.plot->path(), ignored)) {
      throw OutputFileError("--output and --plot name the same file '" + options.value("plot") + "'");
    }
  }
  return files;
}

int WriteReport(const ParallelReport& report, const ParsedOptions& options, const ReportFiles& files,
                Streams streams) {
  if (const std::string fault = NonFiniteValue(report); !fault.empty()) return RefuseInput(fault, streams.err);
  int status = kExitSuccess;
  if (files.plot) {
    if (const std::string problem = files.plot->Replace(ScreePlotSvg(PlotTitle(report), PlotLines(report)));
        !problem.empty()) {
      status = RefuseOutput("cannot write the plot to '" + options.value("plot") + "': " + problem +
                                "; the file was left as it was",
                            streams.err);
    }
  }
  std::ostringstream text;
  if (options.flag("json")) {
    WriteJson(report, text);
  } else if (options.flag("csv")) {
    WriteCsv(report, text);
    streams.err << "velmora-cli: " << SettingsLine(report) << '\n';
    if (report.data) {
      // The table holds only the positions: what was read goes beside the settings.
      streams.err << "velmora-cli: actual eigenvalues of " << report.actualSource << '\n';
      for (const std::string& note : DataNotes(*report.data)) streams.err << "velmora-cli: " << note << '\n';
    }
  } else {
    WriteText(report, text);
  }
  if (files.output) {
    const std::string problem = files.output->Replace(text.str());
    if (problem.empty()) return status;
    status = RefuseOutput("cannot write the report to '" + options.value("output") + "': " + problem +
                              "; the file was left as it was and the report follows on standard output",
                          streams.err);
  }
  streams.out << text.str();
  streams.out.flush();
  return streams.out ? status : kExitOutput;
}

int RefuseInput(std::string_view message, std::ostream& err) {
  err << "velmora-cli: " << message << '\n';
  return kExitUsage;
}

int RefuseOutput(std::string_view message, std::ostream& err) {
  RefuseInput(message, err);
  return kExitOutput;
}

}  // namespace velmora::cli
