/*
 * Defines the options that the analysis commands share, and the steps around a study: output
 * checks, progress, and writing. CheckOutputOptions and CheckReportFiles run before the study, so
 * that a bad option or output file is refused before any time is spent. RunStudyWithProgress runs
 * the study with one progress meter per stage. WriteReport then takes the checked ReportFiles and
 * writes the plot first and the report second. The report goes to the --output file or to standard
 * output, and exit statuses tell a usage fault apart from an output fault (kExitOutput).
 */
#include "cli/commands/analysis_command.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "analysis/base/input_error.h"
#include "analysis/base/quoted.h"
#include "cli/io/progress_meter.h"
#include "engine/number_forms.h"
#include "report/data_report.h"
#include "report/parallel_report.h"
#include "report/plot_image.h"
#include "report/study_plot.h"

namespace velmora::cli {
namespace {

// What the plot's caption says its values came from.
std::string PlotSource(const ParsedOptions& options) {
  // Precedence is --data, then --correlation, then --eigenvalues. Only the file's name goes into
  // the caption, never its directory: --data /tmp/run/x.csv gives x.csv, quoted.
  std::string source = "simulated only";
  if (options.values.contains("data")) {
    source = analysis::Quoted(std::filesystem::path(options.value("data")).filename());
  } else if (options.values.contains("correlation")) {
    source = "the correlation matrix in " +
             analysis::Quoted(std::filesystem::path(options.value("correlation")).filename());
  } else if (options.values.contains("eigenvalues")) {
    source = "eigenvalues as given";
  }
  return source;
}

std::vector<OptionSpec> SimulationOptions() {
  // The help strings are static, so they are built once, on the first call, from the simulation
  // defaults. The help text therefore follows those constants.
  static const std::string replicationsHelp =
      "random data sets to simulate, 2 to 1,000,000 (default " +
      WithThousands(static_cast<std::uint64_t>(simulation::kDefaultReplications)) + ")";
  static const std::string seedHelp = "seed of the random streams, 0 to 2^64-1 (default " +
                                      std::to_string(simulation::kDefaultSeed) + "); always printed";
  return {
      {"replications", "R", false, replicationsHelp},
      {"seed", "S", false, seedHelp},
      {"percentile", "P", false,
       "percentile of the random eigenvalues, above 0 and below 100 (default 95); nearest rank: the\n"
       "      ceil(P/100 x R)-th smallest of the R simulated values at each position"},
      {"kind", "components|factors|both", false,
       "components: eigenvalues of the correlation matrix; factors: of the reduced correlation matrix with\n"
       "      squared multiple correlations on the diagonal (a singular matrix, as with no more subjects "
       "than\n"
       "      variables, gets each variable's largest absolute correlation instead); both (default): the "
       "two\n"
       "      side by side from the same random data sets"},
      {"method", "wishart|data", false,
       "how the random correlation matrices are drawn, both exact for normal data: wishart (default) draws\n"
       "      the centred cross-products at once by Bartlett's decomposition, at a cost independent of N;\n"
       "      data draws every one of the N x V values"},
      {"threads", "T", false,
       "threads to simulate on (default: the processor count); the results do not depend on it"},
  };
}

std::vector<OptionSpec> OutputOptions() {
  return {
      {"json", "", false, "write JSON instead of the text table"},
      {"csv", "", false,
       "write CSV instead of the text table (the seed and settings then go to standard error)"},
      {"output", "FILE", false,
       "write the report (text, JSON or CSV) to FILE instead of standard output; FILE is replaced only\n"
       "      once the report is complete, and never when it is an input file"},
      {"plot", "FILE.svg|FILE.png|FILE.pdf", false,
       "also draw the scree plot, as SVG, PNG or PDF by the file's extension (replaced only once complete)"},
  };
}

}  // namespace

std::vector<OptionSpec> WithSharedOptions(std::vector<OptionSpec> own) {
  for (const std::vector<OptionSpec>& more : {SimulationOptions(), OutputOptions()}) {
    own.insert(own.end(), more.begin(), more.end());
  }
  return own;
}

analysis::StudyResult RunStudyWithProgress(analysis::StudyRequest request, std::ostream& err) {
  // A meter of its own per stage, each wiped when the next begins and when
  // the study ends or fails.
  std::optional<ProgressMeter> meter;
  std::optional<analysis::StudyStage> stage;
  request.progress = [&](analysis::StudyStage now, std::int64_t done, std::int64_t total) {
    // On the first call stage is empty, so it differs from any stage and a meter is made.
    // Resetting before emplace wipes the old meter's line before the new one starts.
    if (stage != now) {
      meter.reset();
      // Only comparison data report progress among the criteria.
      meter.emplace(err,
                    now == analysis::StudyStage::Criteria ? "samples of comparison data" : "replications");
      stage = now;
    }
    (*meter)(static_cast<int>(std::min<std::int64_t>(done, INT_MAX)),
             static_cast<int>(std::min<std::int64_t>(total, INT_MAX)));
    return true;
  };
  return analysis::RunStudy(request);
}

void CheckOutputOptions(const ParsedOptions& options) {
  if (options.flag("json") && options.flag("csv")) throw UsageError("choose one of --json and --csv");
}

ReportFiles CheckReportFiles(const ParsedOptions& options, std::span<const std::filesystem::path> inputs) {
  ReportFiles files;
  // Each file is checked by constructing an OutputFile against the inputs. Its CliError, or a
  // filesystem error, becomes an OutputError that names the option's role and the path.
  const auto check = [&](std::string_view option, std::string_view what) -> std::optional<OutputFile> {
    if (!options.values.contains(option)) return std::nullopt;
    const std::string& path = options.value(option);
    try {
      return OutputFile(path, inputs);
    } catch (const CliError& error) {
      throw OutputError("cannot write " + std::string(what) + " to '" + path + "': " + error.what());
    } catch (const std::filesystem::filesystem_error& error) {
      throw OutputError("cannot write " + std::string(what) + " to '" + path +
                        "': " + error.code().message());
    }
  };
  files.output = check("output", "the report");
  files.plot = check("plot", "the plot");
  if (files.output && files.plot) {
    namespace fs = std::filesystem;
    std::error_code outputError;
    std::error_code plotError;
    std::error_code ignored;  // two files that cannot be compared are not the same
    // weakly_canonical also resolves paths that do not exist yet, so "out.svg" and "./out.svg"
    // both come out as the same path. A failure to resolve leaves the comparison to equivalent()
    // alone.
    const fs::path output = fs::weakly_canonical(fs::absolute(files.output->path()), outputError);
    const fs::path plot = fs::weakly_canonical(fs::absolute(files.plot->path()), plotError);
    if ((!outputError && !plotError && output == plot) ||
        fs::equivalent(files.output->path(), files.plot->path(), ignored)) {
      throw OutputError("--output and --plot name the same file '" + options.value("plot") + "'");
    }
  }
  // After the checks of the files themselves, which say more.
  if (files.plot) {
    // The plot's name is checked last, so that a problem with the file itself is reported first.
    if (const std::string problem = report::PlotNameProblem(options.value("plot")); !problem.empty()) {
      throw OutputError("cannot write the plot to '" + options.value("plot") + "': " + problem);
    }
  }
  return files;
}

int WriteReport(const analysis::StudyResult& study, const ParsedOptions& options, const ReportFiles& files,
                Streams streams) {
  // A non-finite value is refused as a usage error before anything is written.
  if (const std::string fault = report::NonFiniteValue(study); !fault.empty()) throw UsageError(fault);
  int status = kExitSuccess;
  // A plot that fails leaves the file unchanged and sets kExitOutput, but the report is still
  // written.
  if (files.plot) {
    std::string problem;
    try {
      const std::string svg = report::StudyPlotSvg(study, PlotSource(options));
      // The format comes from the plot's extension. The optional is dereferenced without a check,
      // because the name already passed PlotNameProblem in CheckReportFiles.
      problem =
          files.plot->Replace(report::RenderedPlot(svg, *report::PlotFormatOfName(options.value("plot"))));
    } catch (const report::PlotImageError& error) {
      problem = error.what();
    }
    if (!problem.empty()) {
      SayError(streams.err, "cannot write the plot to '" + options.value("plot") + "': " + problem +
                                "; the file was left as it was");
      status = kExitOutput;
    }
  }
  // The whole report is built in memory first. A file is then replaced only with complete text,
  // and if the replacement fails, the same text can go to standard output.
  std::ostringstream text;
  if (options.flag("json")) {
    report::WriteJson(study, text);
  } else if (options.flag("csv")) {
    report::WriteCsv(study, text);
    SayError(streams.err, report::SettingsLine(study));
    // In CSV form, the settings line and the notes on the data go to standard error, because the
    // CSV table holds only the positions.
    if (study.data) {
      // The table holds only the positions: what was read goes beside the settings.
      SayError(streams.err, "actual eigenvalues of " + study.actualSource);
      for (const std::string& note : report::DataNotes(*study.data)) SayError(streams.err, note);
    }
  } else {
    report::WriteText(study, text);
  }
  if (files.output) {
    const std::string problem = files.output->Replace(text.str());
    // Once the file holds the report, nothing is written to standard output, and any plot status
    // stands.
    if (problem.empty()) return status;
    SayError(streams.err, "cannot write the report to '" + options.value("output") + "': " + problem +
                              "; the file was left as it was and the report follows on standard output");
    status = kExitOutput;
  }
  streams.out << text.str();
  streams.out.flush();
  // A failed write to standard output gives kExitOutput, even if everything before it succeeded.
  return streams.out ? status : kExitOutput;
}

}  // namespace velmora::cli
