/*
 * Builds the compare subcommand. It turns the parsed options into a StudyRequest, checks the files
 * the report will write, settles where the actual eigenvalues come from, then runs the study with
 * a progress meter and writes the report. RunCompare keeps an order: RequestOf first, because
 * SourceOption and FactorDiagonalOption both need the chosen kinds, and the report files are
 * checked before the source is built or the simulation starts. Each option helper reads only
 * ParsedOptions and throws a UsageError for a combination it cannot use, so a bad command line
 * fails before any work is done.
 */
#include "cli/commands/compare_command.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "analysis/base/input_error.h"
#include "analysis/base/numbers.h"
#include "cli/commands/analysis_command.h"
#include "cli/options/criteria_options.h"
#include "cli/options/data_options.h"
#include "cli/options/option_values.h"
#include "report/data_report.h"

namespace velmora::cli {
namespace {

using analysis::EigenKind;
using analysis::InputError;

// --factor-eigenvalues: what the diagonal of the reduced matrix holds.
analysis::FactorDiagonal FactorDiagonalOption(const ParsedOptions& options,
                                              std::span<const EigenKind> kinds) {
  // Without the option the diagonal is SMC, whatever kinds are asked for, so the default never
  // throws.
  if (!options.values.contains("factor-eigenvalues")) return analysis::FactorDiagonal::Smc;
  // When the option is given with components only, it is refused rather than silently ignored.
  if (std::find(kinds.begin(), kinds.end(), EigenKind::Factors) == kinds.end()) {
    throw UsageError(
        "--factor-eigenvalues says how factor eigenvalues are taken; it needs --kind factors or both");
  }
  const std::string& name = options.value("factor-eigenvalues");
  // The typed text is compared with each diagonal's printed name: "efa" returns Efa, and any other
  // text falls through to the error.
  for (const auto diagonal : {analysis::FactorDiagonal::Smc, analysis::FactorDiagonal::Efa}) {
    if (name == analysis::FactorDiagonalName(diagonal)) return diagonal;
  }
  throw UsageError("--factor-eigenvalues must be smc or efa (got '" + name + "')");
}

// Both a list and a correlation matrix need the subject count from the user. `input` names the
// option that needed it in the message, and the accepted range is 3 to kMostSubjects.
int SubjectsOption(const ParsedOptions& options, std::string_view input) {
  if (!options.values.contains("subjects")) {
    throw UsageError("--subjects is required with --" + std::string(input));
  }
  return static_cast<int>(WholeNumberOption(options, "subjects", 3, analysis::kMostSubjects));
}

analysis::GivenEigenvalues GivenEigenvaluesOf(const ParsedOptions& options,
                                              std::span<const EigenKind> kinds) {
  // A list holds one kind, so exactly one kind must be chosen. RequestOf already defaults to
  // components when --eigenvalues is given.
  if (kinds.size() != 1) {
    throw UsageError("--eigenvalues lists one kind of eigenvalues: give --kind components or --kind factors");
  }
  analysis::GivenEigenvalues given;
  given.values = analysis::ParseNumberList(options.value("eigenvalues"));
  // --variables defaults to the list's length. When it is given, it may not be below that length
  // or below 2, so the list may hold only the leading eigenvalues. For example, "3.2,1.9,1.1" with
  // --variables 10 means the first three of ten, --variables 2 is refused, and without the option
  // V is 3.
  const auto count = static_cast<std::int64_t>(given.values.size());
  given.size.variables =
      static_cast<int>(options.values.contains("variables")
                           ? WholeNumberOption(options, "variables", std::max<std::int64_t>(count, 2),
                                               analysis::kMostVariables)
                           : count);
  given.size.subjects = SubjectsOption(options, "eigenvalues");
  return given;
}

analysis::CorrelationSource CorrelationSourceOf(const ParsedOptions& options) {
  // Collects the file path, the byte limit with its hint on raising it, the delimited-text dialect
  // and the required subject count.
  analysis::CorrelationSource source;
  source.path = options.value("correlation");
  source.mostBytes = MostFileBytes(options);
  source.howToRaise = kHowToRaiseFileLimit;
  source.dialect = DialectOption(options);
  source.subjects = SubjectsOption(options, "correlation");
  return source;
}

// The options that say how to read a file, refused where no file is read.
void CheckInputOptions(const ParsedOptions& options) {
  const bool data = options.values.contains("data");
  const bool file = data || options.values.contains("correlation");
  // A data option is accepted only when a file is read. Options in DataOnlyOptions need --data,
  // and the rest need --data or --correlation.
  for (const OptionSpec& option : DataOptions()) {
    const bool given = options.values.contains(option.name) || options.flag(option.name);
    const auto only = DataOnlyOptions();
    const bool dataOnly = std::find(only.begin(), only.end(), option.name) != only.end();
    if (given && !(dataOnly ? data : file)) {
      throw UsageError("--" + std::string(option.name) + " goes only with " +
                       (dataOnly ? "--data" : "--data or --correlation"));
    }
  }
}

// Where the actual eigenvalues come from: a list, a correlation matrix or a data file.
analysis::StudySource SourceOption(const ParsedOptions& options, std::span<const EigenKind> kinds) {
  // Counting the three sources refuses both none and more than one with the same message.
  const int given = static_cast<int>(options.values.contains("eigenvalues")) +
                    static_cast<int>(options.values.contains("correlation")) +
                    static_cast<int>(options.values.contains("data"));
  if (given != 1) throw UsageError("give exactly one of --eigenvalues, --correlation and --data");
  CheckInputOptions(options);
  if (options.values.contains("eigenvalues")) return GivenEigenvaluesOf(options, kinds);
  // Reached only when no list was given, so --variables here came without --eigenvalues.
  if (options.values.contains("variables")) throw UsageError("--variables goes only with --eigenvalues");
  if (options.values.contains("correlation")) return CorrelationSourceOf(options);
  // Reached only with --data, where the row count gives the subjects.
  if (options.values.contains("subjects"))
    throw UsageError("--subjects is taken from the rows of --data; leave it out");
  return DataSourceOf(options);
}

// The files the actual eigenvalues are read from, which no output may replace.
std::vector<std::filesystem::path> InputFiles(const ParsedOptions& options) {
  // Only real files are collected, since a list contributes nothing. CheckReportFiles then keeps
  // --output and --plot from replacing either of them.
  std::vector<std::filesystem::path> inputs;
  for (const std::string_view option : {"data", "correlation"}) {
    if (options.values.contains(option)) inputs.emplace_back(options.value(option));
  }
  return inputs;
}

analysis::ReferenceData ReferenceOption(const ParsedOptions& options) {
  if (!options.values.contains("reference")) return analysis::ReferenceData::Normal;
  const std::string& name = options.value("reference");
  for (const auto reference : {analysis::ReferenceData::Normal, analysis::ReferenceData::Permutation,
                               analysis::ReferenceData::Resample}) {
    if (name != analysis::ReferenceDataName(reference)) continue;
    // Permutation and resampling draw from the raw scores, so they need --data; normal reference
    // data work with any source.
    if (reference != analysis::ReferenceData::Normal && !options.values.contains("data")) {
      throw UsageError("--reference " + name +
                       " draws the reference data from the raw scores: it needs --data");
    }
    return reference;
  }
  throw UsageError("--reference must be normal, permutation or resample (got '" + name + "')");
}

// The study the options ask for.
analysis::StudyRequest RequestOf(const ParsedOptions& options) {
  analysis::StudyRequest request;
  request.criteria = CriteriaOption(options);
  request.alpha = AlphaOption(options);
  request.settings = RandomSettingsOptions(options);
  request.methodGiven = options.values.contains("method");
  // Refuses --json together with --csv before the kinds and reference are parsed.
  CheckOutputOptions(options);
  request.tableMeans = options.flag("table-means");
  if (request.tableMeans && options.flag("simulated-means")) {
    throw UsageError("choose one of --table-means and --simulated-means");
  }
  // The default kinds are components for a list, which holds one kind, and both for a file.
  request.kinds = KindsOption(options, options.values.contains("eigenvalues") ? "components" : "both");
  request.settings.reference = ReferenceOption(options);
  // Must follow the kinds, because FactorDiagonalOption checks that factors are among them.
  request.settings.factorDiagonal = FactorDiagonalOption(options, request.kinds);
  return request;
}

int RunCompare(const ParsedOptions& options, Streams streams) {
  analysis::StudyRequest request = RequestOf(options);
  // Output files are checked before the source is built, so an unwritable --output fails before
  // any input is read or simulated.
  const ReportFiles files = CheckReportFiles(options, InputFiles(options));
  request.source = SourceOption(options, request.kinds);
  if (!options.flag("csv")) {
    // Said before the simulation too, where it is seen at once; with --csv every note goes to standard error
    // anyway.
    request.dataRead = [&](const analysis::DataDescription& data) {
      for (const std::string& warning : report::DataWarnings(data))
        SayError(streams.err, "warning: " + warning);
    };
  }
  const analysis::StudyResult study = RunStudyWithProgress(std::move(request), streams.err);
  // WriteReport's exit status is returned as is, so a file that cannot be written gives 1 even
  // though the report went to standard output.
  return WriteReport(study, options, files, streams);
}

}  // namespace

// The help and parsing list compare's own options first, then the data-file options, then the
// options shared with simulate.
Subcommand CompareCommand() {
  std::vector<OptionSpec> options = {
      {"eigenvalues", "LIST", false,
       "the actual eigenvalues, largest first, separated by commas: \"3.2,1.9,1.1\" (needs --subjects)"},
      {"variables", "V", false,
       "with --eigenvalues: the number of variables when only the leading eigenvalues are given"},
      {"correlation", "FILE.csv", false,
       "a correlation matrix: V rows of V numbers, optionally with a header row and a first column of names\n"
       "      (needs --subjects), or only its lower or upper triangle; it must be positive definite"},
      {"data", "FILE", false,
       "raw scores, one row per subject under a header row of names (or --no-header): delimited text\n"
       "      (.csv, .tsv, .txt; also gzip-compressed, .csv.gz), whose dialect is detected and stated; "
       "Excel\n"
       "      (.xlsx, .xlsm; .xls in builds with FreeXL) and OpenDocument (.ods) spreadsheets, the first "
       "sheet\n"
       "      or --sheet; SPSS (.sav, .zsav, .por), Stata (.dta) and SAS (.sas7bdat, .xpt) data files. Row\n"
       "      names, text columns, dates and times, and identifiers (by name, or 10+ values all different\n"
       "      whole numbers) are left out and named; missing values are refused unless --missing says how"},
      {"subjects", "N", false, "number of subjects behind --eigenvalues or --correlation, 3 to 1,000,000"},
      {"table-means", "", false,
       "take the random means of components from the built-in tables (interpolated between grid points, as\n"
       "      the window's instant answer) where they cover the study (5-100 variables, 100-2,500 "
       "subjects),\n"
       "      for the positions they list; biased between two variables levels at the last positions they\n"
       "      cover (9 variables, position 5: 0.9746 against a simulated 0.9902, 18 standard errors)"},
      {"simulated-means", "", false,
       "take every random mean from the simulation: the default, accepted for scripts"},
      {"reference", "normal|permutation|resample", false,
       "the reference data sets: normal (default) independent normal variables of the study's size (with\n"
       "      ordinal correlations cut at each item's thresholds, so that its categories keep their\n"
       "      proportions); permutation each column of --data permuted independently; resample each "
       "column's\n"
       "      values drawn with replacement. Their correlations are of the same type as the actual ones"},
      {"factor-eigenvalues", "smc|efa", false,
       "what the reduced correlation matrix holds on its diagonal for factor eigenvalues, on the actual and\n"
       "      on every random matrix alike: smc (default) each variable's squared multiple correlation; efa "
       "the\n"
       "      communalities of a one-factor minimum-residual solution (as psych's fa.parallel compares)"},
      {"criteria", "all|LIST", false, CriteriaHelp()},
      {"alpha", "A", false,
       "with --criteria: the level of the sequential model tests, above 0 and below 1 (default 0.05);\n"
       "      comparison data keep the .30 of their definition"},
  };
  for (const OptionSpec& option : DataOptions()) options.push_back(option);
  return {
      "compare",
      "Parallel analysis of a study: its actual eigenvalues against random ones, per position, with the\n"
      "number of components and factors to retain by the mean and by the percentile rule, and a methods\n"
      "paragraph. Both kinds by default from the same random data sets (with --eigenvalues the list's\n"
      "kind, components unless --kind factors). Every random value comes from the simulation, whose seed\n"
      "is printed, unless --table-means asks for the built-in tables' means.",
      WithSharedOptions(std::move(options)), RunCompare};
}

}  // namespace velmora::cli
