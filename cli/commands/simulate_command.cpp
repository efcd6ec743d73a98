/*
 * Builds the simulate subcommand, which reads no input file. The study is only a size of V
 * variables and N subjects, and the report holds the random eigenvalues alone. RunSimulate parses
 * the size and the shared settings, checks the output options and files, then runs the study with
 * a progress meter and writes the report.
 */
#include "cli/commands/simulate_command.h"

#include "cli/commands/analysis_command.h"
#include "cli/options/option_values.h"

namespace velmora::cli {
namespace {

int RunSimulate(const ParsedOptions& options, Streams streams) {
  analysis::StudyRequest request;
  analysis::RandomOnly study;
  // Accepts 2 to kMostVariables variables and 3 to kMostSubjects subjects; other values are
  // refused by WholeNumberOption.
  study.size.variables =
      static_cast<int>(WholeNumberOption(options, "variables", 2, analysis::kMostVariables));
  study.size.subjects = static_cast<int>(WholeNumberOption(options, "subjects", 3, analysis::kMostSubjects));
  request.source = study;
  request.settings = RandomSettingsOptions(options);
  request.kinds = KindsOption(options, "both");
  CheckOutputOptions(options);
  // No inputs are passed, so the only checks are that --output and --plot can be written and do
  // not name the same file.
  const ReportFiles files = CheckReportFiles(options, {});
  return WriteReport(RunStudyWithProgress(std::move(request), streams.err), options, files, streams);
}

}  // namespace

Subcommand SimulateCommand() {
  std::vector<OptionSpec> options = {
      {"variables", "V", true, "number of variables, 2 to 1,000"},
      {"subjects", "N", true,
       "number of subjects, 3 to 1,000,000; with N <= V the correlation matrix has rank N - 1 and the\n"
       "      component eigenvalues past that position are 0"},
  };
  return {"simulate",
          "Random eigenvalues of a study of V variables and N subjects by Monte Carlo simulation:\n"
          "per position the mean, its standard error and a percentile, for components and common factors\n"
          "from the same random data sets (--kind narrows it). The same seed gives the\n"
          "same digits on any thread count. Progress goes to standard error after\n"
          "the first second, only when it is a terminal.",
          WithSharedOptions(std::move(options)), RunSimulate};
}

}  // namespace velmora::cli
