/*
 * Runs the simulate subcommand. Options are read and range-checked into a ParallelReport, and the
 * memory bound is checked. The engine then simulates with a progress meter, and the shared writer
 * prints the report.
 */
#include "simulate_command.h"

#include "analysis_command.h"
#include "option_values.h"
#include "progress_meter.h"

namespace velmora::cli {
namespace {

// Every simulated eigenvalue is kept until the percentiles are taken.
constexpr std::int64_t kMostStoredValues = 20'000'000;

int RunSimulate(const ParsedOptions& options, Streams streams) {
  ParallelReport report;
  try {
    // Each bad option raises an OptionError, which is caught below and turned into a refusal
    // before anything is simulated.
    report.size.variables = static_cast<int>(WholeNumberOption(options, "variables", 2, 1000));
    report.size.subjects = static_cast<int>(WholeNumberOption(options, "subjects", 3, 1'000'000));
    report.settings = RandomSettingsOptions(options);
  } catch (const OptionError& error) {
    return RefuseInput(error.message, streams.err);
  }
  if (const std::string problem = OutputOptionsProblem(options); !problem.empty()) {
    return RefuseInput(problem, streams.err);
  }
  // The product is taken in 64 bits, so it cannot wrap; for example, 50,000 replications of 1,000
  // variables make 50,000,000 stored values and are refused.
  if (static_cast<std::int64_t>(report.settings.replications) * report.size.variables > kMostStoredValues) {
    return RefuseInput("--replications times --variables must not exceed 20,000,000 (every simulated "
                       "eigenvalue is kept for the percentiles)",
                       streams.err);
  }
  ProgressMeter meter(streams.err);
  report.simulated = analysis::SimulateRandomEigenvalues(report.settings, report.size,
                                                         [&](int done, int total) { meter(done, total); });
  // The progress line is wiped before the report writer may print anything to standard error.
  meter.Finish();
  return WriteReport(report, options, streams);
}

}  // namespace

Subcommand SimulateCommand() {
  std::vector<OptionSpec> options = {
      {"variables", "V", true, "number of variables, 2 to 1,000"},
      {"subjects", "N", true,
       "number of subjects, 3 to 1,000,000; with N <= V the correlation matrix has rank N - 1 and the\n"
       "      component eigenvalues past that position are 0"},
  };
  // The shared simulation options, then the output options, follow the two study-size options in
  // the help.
  for (const std::vector<OptionSpec>& more : {SimulationOptions(), OutputOptions()}) {
    options.insert(options.end(), more.begin(), more.end());
  }
  return {"simulate",
          "Random eigenvalues of a study of V variables and N subjects by Monte Carlo simulation:\n"
          "per position the mean, its standard error and a percentile. The same seed gives the\n"
          "same digits on any thread count. Progress goes to standard error after\n"
          "the first second, only when it is a terminal.",
          std::move(options), RunSimulate};
}

}  // namespace velmora::cli
