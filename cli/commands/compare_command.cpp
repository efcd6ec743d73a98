#include "cli/commands/compare_command.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cmath>
#include <filesystem>
#include <numeric>
#include <span>

#include "analysis/base/input_error.h"
#include "analysis/base/numbers.h"
#include "analysis/criteria/criteria_table.h"
#include "analysis/input/correlation_file.h"
#include "analysis/input/file_pieces.h"
#include "analysis/parallel/actual_eigenvalues.h"
#include "analysis/parallel/retention.h"
#include "analysis/parallel/table_values.h"
#include "cli/commands/analysis_command.h"
#include "cli/output/criteria_report.h"
#include "cli/options/data_options.h"
#include "cli/options/option_values.h"
#include "cli/io/progress_meter.h"
#include "cli/commands/study_data.h"

namespace velmora::cli {
namespace {

using analysis::EigenKind;
using analysis::InputError;

// The actual eigenvalues of the study, one list per kind asked for, and
// where they came from.
struct ActualInput {
  std::vector<analysis::ActualEigenvalues> kinds;
  analysis::StudySize size;
  std::string source;
  std::optional<DataDescription> data;
  analysis::CorrelationType type = analysis::CorrelationType::Pearson;
  analysis::StudyColumns columns;  // for reference data drawn from them, and for comparison data
  std::optional<analysis::SquareMatrix> correlation;  // absent when eigenvalues are given
};

std::vector<analysis::ActualEigenvalues> EachKind(const analysis::SquareMatrix& correlation,
                                                  std::span<const EigenKind> kinds, int subjects,
                                                  analysis::FactorDiagonal diagonal) {
  std::vector<analysis::ActualEigenvalues> actual;
  for (const EigenKind kind : kinds) {
    actual.push_back(analysis::EigenvaluesForKind(correlation, kind, subjects, diagonal));
  }
  return actual;
}

// --factor-eigenvalues: what the diagonal of the reduced matrix holds.
analysis::FactorDiagonal FactorDiagonalOption(const ParsedOptions& options, std::span<const EigenKind> kinds) {
  if (!options.values.contains("factor-eigenvalues")) return analysis::FactorDiagonal::Smc;
  if (std::find(kinds.begin(), kinds.end(), EigenKind::Factors) == kinds.end()) {
    throw OptionError{
        "--factor-eigenvalues says how factor eigenvalues are taken; it needs --kind factors or both"};
  }
  const std::string& name = options.value("factor-eigenvalues");
  for (const auto diagonal : {analysis::FactorDiagonal::Smc, analysis::FactorDiagonal::Efa}) {
    if (name == analysis::FactorDiagonalName(diagonal)) return diagonal;
  }
  throw OptionError{"--factor-eigenvalues must be smc or efa (got '" + name + "')"};
}

int SubjectsOption(const ParsedOptions& options, std::string_view input) {
  if (!options.values.contains("subjects")) {
    throw OptionError{"--subjects is required with --" + std::string(input)};
  }
  return static_cast<int>(WholeNumberOption(options, "subjects", 3, kMostSubjects));
}

ActualInput FromEigenvalues(const ParsedOptions& options, std::span<const EigenKind> kinds) {
  if (kinds.size() != 1) {
    throw OptionError{"--eigenvalues lists one kind of eigenvalues: give --kind components or --kind factors"};
  }
  const EigenKind kind = kinds.front();
  ActualInput input;
  input.kinds.push_back({analysis::ParseNumberList(options.value("eigenvalues")), false});
  const std::vector<double>& values = input.kinds.front().values;
  const auto given = static_cast<std::int64_t>(values.size());
  input.size.variables = static_cast<int>(
      options.values.contains("variables") ? WholeNumberOption(options, "variables", std::max<std::int64_t>(given, 2), kMostVariables)
                                           : given);
  CheckVariables(input.size.variables);
  input.size.subjects = SubjectsOption(options, "eigenvalues");
  if (!std::is_sorted(values.rbegin(), values.rend())) {
    throw InputError("the eigenvalues must be listed largest first");
  }
  if (kind == EigenKind::Components) {
    if (values.back() < 0.0) throw InputError("eigenvalues of a correlation matrix cannot be negative");
    const double sum = std::accumulate(values.begin(), values.end(), 0.0);
    if (sum > input.size.variables * 1.001) {
      throw InputError("the eigenvalues of a correlation matrix of " + std::to_string(input.size.variables) +
                       " variables sum to " + std::to_string(input.size.variables) +
                       " at most; these sum to more (add --variables V if only the leading ones are given)");
    }
  }
  // Every eigenvalue of a symmetric matrix whose entries lie within +-1 (a
  // correlation matrix, reduced or not) lies within +-V (Gershgorin).
  const int variables = input.size.variables;
  for (std::size_t k = 0; k < values.size(); ++k) {
    if (std::abs(values[k]) > variables) {
      throw InputError("eigenvalue " + std::to_string(k + 1) + " lies beyond -" + std::to_string(variables) + ".." +
                       std::to_string(variables) + ": no correlation matrix of " + std::to_string(variables) +
                       " variables, reduced or not, has such an eigenvalue");
    }
  }
  input.source = std::to_string(values.size()) + " eigenvalues as given";
  return input;
}

ActualInput FromCorrelation(const ParsedOptions& options, std::span<const EigenKind> kinds,
                            const analysis::RandomSettings& settings) {
  const std::string& path = options.value("correlation");
  const std::uint64_t size = input::CheckedFileSize(path, MostFileBytes(options), kHowToRaiseFileLimit);
  input::CorrelationFile file;
  try {
    file = input::ReadCorrelationMatrix(input::ReadStart(path, static_cast<std::size_t>(size)), DialectOption(options));
  } catch (const InputError& error) {
    throw InputError("'" + path + "': " + error.what());
  }
  const analysis::SquareMatrix& correlation = file.matrix;
  CheckVariables(correlation.size);
  analysis::CheckCorrelationMatrix(correlation);
  ActualInput input;
  input.size = {correlation.size, SubjectsOption(options, "correlation")};
  if (input.size.subjects <= input.size.variables) {
    // Complete data of N <= V subjects give a singular matrix: the two do not belong together.
    throw InputError("a positive definite correlation matrix of " + std::to_string(input.size.variables) +
                     " variables needs more subjects than variables; --subjects is " +
                     std::to_string(input.size.subjects));
  }
  input.kinds = EachKind(correlation, kinds, input.size.subjects, settings.factorDiagonal);
  input.correlation = correlation;
  input.source = "the correlation matrix in '" + path + "' (" + file.source + ")";
  return input;
}

ActualInput FromData(const ParsedOptions& options, std::span<const EigenKind> kinds,
                     const analysis::RandomSettings& settings, bool keepColumns) {
  if (options.values.contains("subjects")) throw OptionError{"--subjects is taken from the rows of --data; leave it out"};
  if (options.values.contains("variables")) throw OptionError{"--variables is taken from the columns of --data; leave it out"};
  const bool fromData = settings.reference != analysis::ReferenceData::Normal;
  // Reference data need the analysed values: of every kind but normal with
  // Pearson correlations (ordinal normal data take each item's thresholds).
  const std::optional<analysis::CorrelationType> asked = CorrelationTypeOption(options);
  StudyData study =
      ReadStudyData(options, settings.threads, keepColumns || fromData || !asked || analysis::IsOrdinal(*asked));
  ActualInput input;
  input.type = study.correlation.type;
  if (keepColumns || fromData || analysis::IsOrdinal(input.type)) input.columns = std::move(study.columns);
  input.size = {static_cast<int>(study.correlation.names.size()), study.correlation.subjects};
  input.kinds = EachKind(study.correlation.correlation, kinds, input.size.subjects, settings.factorDiagonal);
  input.correlation = study.correlation.correlation;
  const std::string matrix = analysis::IsOrdinal(input.type)
                                 ? std::string(analysis::CorrelationTypeName(input.type)) + " correlation matrix"
                                 : "correlation matrix";
  input.source = "the " + matrix + " of the raw scores in '" + options.value("data") + "' (" +
                 study.description.reading + ")";
  study.description.referenceFromData = fromData;
  input.data = std::move(study.description);
  return input;
}

// The options that say how to read a file, refused where no file is read.
void CheckInputOptions(const ParsedOptions& options) {
  const bool data = options.values.contains("data");
  const bool file = data || options.values.contains("correlation");
  for (const OptionSpec& option : DataOptions()) {
    const bool given = options.values.contains(option.name) || options.flag(option.name);
    const auto only = DataOnlyOptions();
    const bool dataOnly = std::find(only.begin(), only.end(), option.name) != only.end();
    if (given && !(dataOnly ? data : file)) {
      throw OptionError{"--" + std::string(option.name) + " goes only with " + (dataOnly ? "--data" : "--data or --correlation")};
    }
  }
}

// `keepColumns`: the raw scores are wanted besides the reference data.
ActualInput ReadActual(const ParsedOptions& options, std::span<const EigenKind> kinds,
                       const analysis::RandomSettings& settings, bool keepColumns) {
  const int given = static_cast<int>(options.values.contains("eigenvalues")) +
                    static_cast<int>(options.values.contains("correlation")) +
                    static_cast<int>(options.values.contains("data"));
  if (given != 1) throw OptionError{"give exactly one of --eigenvalues, --correlation and --data"};
  CheckInputOptions(options);
  if (options.values.contains("eigenvalues")) return FromEigenvalues(options, kinds);
  if (options.values.contains("variables")) throw OptionError{"--variables goes only with --eigenvalues"};
  if (options.values.contains("correlation")) return FromCorrelation(options, kinds, settings);
  return FromData(options, kinds, settings, keepColumns);
}

// The random means: from the simulation, or with --table-means from the
// built-in tables where they cover the study (components only).
void ChooseRandomMeans(const ParallelReport& report, KindResult& result, bool tableMeans) {
  result.randomMean = result.simulated.mean;
  result.randomMeanError = result.simulated.standardError;
  if (!tableMeans || result.kind != EigenKind::Components ||
      !analysis::TablesCover(report.size.variables, report.size.subjects)) {
    return;
  }
  const analysis::TableValues table = analysis::InterpolatedTableValues(report.size.variables, report.size.subjects);
  result.tablePositions = static_cast<int>(table.mean.size());
  std::copy(table.mean.begin(), table.mean.end(), result.randomMean.begin());
  std::copy(table.standardError.begin(), table.standardError.end(), result.randomMeanError.begin());
}

// The files the actual eigenvalues are read from, which no output may replace.
std::vector<std::filesystem::path> InputFiles(const ParsedOptions& options) {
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
    if (reference != analysis::ReferenceData::Normal && !options.values.contains("data")) {
      throw OptionError{"--reference " + name + " draws the reference data from the raw scores: it needs --data"};
    }
    return reference;
  }
  throw OptionError{"--reference must be normal, permutation or resample (got '" + name + "')"};
}

// The method of drawing matches the reference data and the correlations:
// reference data taken from the study, and ordinal correlations (which
// need values to cut into categories), are drawn as data.
void SettleMethod(const ParsedOptions& options, analysis::RandomSettings& settings) {
  const bool fromData = settings.reference != analysis::ReferenceData::Normal;
  const bool ordinal = analysis::IsOrdinal(settings.correlation);
  if (!fromData && !ordinal) return;
  const std::string type(analysis::CorrelationTypeName(settings.correlation));
  if (options.flag("table-means")) {
    throw OptionError{"--table-means gives the means of normal data with Pearson correlations; it does not go with " +
                      (fromData ? "--reference " + std::string(analysis::ReferenceDataName(settings.reference))
                                : type + " correlations")};
  }
  if (fromData && options.values.contains("method")) {
    throw OptionError{"--method says how normal reference data are drawn; it does not go with --reference " +
                      std::string(analysis::ReferenceDataName(settings.reference))};
  }
  if (ordinal && settings.method == analysis::ReferenceMethod::Wishart && options.values.contains("method")) {
    throw OptionError{"--method wishart draws correlation matrices without data, which gives no " + type +
                      " correlations: leave --method out or give --method data"};
  }
  settings.method = analysis::ReferenceMethod::Data;
}

// What the criteria take from the study: the component eigenvalues and
// their random means where the parallel analysis has them, the correlation
// matrix and the raw scores.
criteria::CriteriaInput CriteriaInputOf(const ParallelReport& report, const ActualInput& actual) {
  criteria::CriteriaInput input;
  input.variables = report.size.variables;
  input.subjects = report.size.subjects;
  input.correlation = actual.correlation;
  for (const KindResult& result : report.kinds) {
    if (result.kind != EigenKind::Components) continue;
    input.eigenvalues = result.actual;
    input.randomMeans = result.randomMean;
  }
  for (const KindResult& result : report.kinds) {
    input.parallelRetained = std::max({input.parallelRetained, result.retainedByMean, result.retainedByPercentile});
  }
  if (input.eigenvalues.empty() && actual.correlation) {
    input.eigenvalues =
        analysis::EigenvaluesForKind(*actual.correlation, EigenKind::Components, input.subjects).values;
  }
  input.columns = actual.columns;
  input.columnsMissing = "needs the raw scores: give them with --data";
  input.alpha = report.alpha;
  input.seed = report.settings.seed;
  input.threads = report.settings.threads;
  return input;
}

void RunCriteria(ParallelReport& report, const ActualInput& actual, std::span<const std::string> names,
                 std::ostream& err) {
  if (names.empty()) return;
  criteria::CriteriaInput input = CriteriaInputOf(report, actual);
  ProgressMeter meter(err, "samples of comparison data");
  input.progress = [&](std::int64_t done, std::int64_t total) {
    meter(static_cast<int>(std::min<std::int64_t>(done, INT_MAX)),
          static_cast<int>(std::min<std::int64_t>(total, INT_MAX)));
  };
  report.criteria = criteria::RunCriteria(names, input);
  meter.Finish();
  for (criteria::CriterionResult& result : report.criteria) {
    if (result.name == "cd" && result.retain && analysis::IsOrdinal(actual.type)) {
      result.note = "computed with Pearson correlations of the raw scores, as comparison data are defined";
    }
  }
}

int RunCompare(const ParsedOptions& options, Streams streams) {
  ParallelReport report;
  report.comparison = true;
  ReportFiles files;
  ActualInput actual;
  std::vector<EigenKind> kinds;
  std::vector<std::string> criteriaNames;
  try {
    criteriaNames = CriteriaOption(options);
    report.alpha = AlphaOption(options);
    report.settings = RandomSettingsOptions(options);
    if (const std::string problem = OutputOptionsProblem(options); !problem.empty()) throw OptionError{problem};
    if (options.flag("table-means") && options.flag("simulated-means")) {
      throw OptionError{"choose one of --table-means and --simulated-means"};
    }
    kinds = KindsOption(options, options.values.contains("eigenvalues") ? "components" : "both");
    report.settings.reference = ReferenceOption(options);
    report.settings.factorDiagonal = FactorDiagonalOption(options, kinds);
    files = CheckReportFiles(options, InputFiles(options));
    const bool comparisonData = std::find(criteriaNames.begin(), criteriaNames.end(), "cd") != criteriaNames.end();
    actual = ReadActual(options, kinds, report.settings, comparisonData);
    report.settings.correlation = actual.type;
    SettleMethod(options, report.settings);
  } catch (const OptionError& error) {
    return RefuseInput(error.message, streams.err);
  } catch (const InputError& error) {
    return RefuseInput(error.what(), streams.err);
  } catch (const OutputFileError& error) {
    return RefuseOutput(error.what(), streams.err);
  }
  report.size = actual.size;
  report.actualSource = std::move(actual.source);
  report.data = std::move(actual.data);
  if (report.data && !options.flag("csv")) {
    // Said before the simulation too, where it is seen at once; with --csv every note goes to standard error anyway.
    for (const std::string& warning : DataWarnings(*report.data))
      SayError(streams.err, "warning: " + warning);
  }
  if (const int status = SimulateForReport(report, kinds, streams, actual.columns); status != kExitSuccess) {
    return status;
  }
  for (std::size_t k = 0; k < kinds.size(); ++k) {
    KindResult& result = report.kinds[k];
    result.actual = std::move(actual.kinds[k].values);
    result.actualFallback = actual.kinds[k].singularFallback;
    result.actualFitNotConverged = actual.kinds[k].fitNotConverged;
    ChooseRandomMeans(report, result, options.flag("table-means"));
    result.retainedByMean = analysis::RetainedCount(result.actual, result.randomMean);
    result.retainedByPercentile = analysis::RetainedCount(result.actual, result.simulated.percentile);
  }
  RunCriteria(report, actual, criteriaNames, streams.err);
  return WriteReport(report, options, files, streams);
}

}  // namespace

Subcommand CompareCommand() {
  std::vector<OptionSpec> options = {
      {"eigenvalues", "LIST", false,
       "the actual eigenvalues, largest first, separated by commas: \"3.2,1.9,1.1\" (needs --subjects)"},
      {"variables", "V", false, "with --eigenvalues: the number of variables when only the leading eigenvalues are given"},
      {"correlation", "FILE.csv", false,
       "a correlation matrix: V rows of V numbers, optionally with a header row and a first column of names\n"
       "      (needs --subjects), or only its lower or upper triangle; it must be positive definite"},
      {"data", "FILE", false,
       "raw scores, one row per subject under a header row of names (or --no-header): delimited text\n"
       "      (.csv, .tsv, .txt; also gzip-compressed, .csv.gz), whose dialect is detected and stated; Excel\n"
       "      (.xlsx, .xlsm; .xls in builds with FreeXL) and OpenDocument (.ods) spreadsheets, the first sheet\n"
       "      or --sheet; SPSS (.sav, .zsav, .por), Stata (.dta) and SAS (.sas7bdat, .xpt) data files. Row\n"
       "      names, text columns, dates and times, and identifiers (by name, or 10+ values all different\n"
       "      whole numbers) are left out and named; missing values are refused unless --missing says how"},
      {"subjects", "N", false, "number of subjects behind --eigenvalues or --correlation, 3 to 1,000,000"},
      {"table-means", "", false,
       "take the random means of components from the built-in tables (interpolated between grid points, as\n"
       "      the window's instant answer) where they cover the study (5-100 variables, 100-2,500 subjects),\n"
       "      for the positions they list; biased between two variables levels at the last positions they\n"
       "      cover (9 variables, position 5: 0.9746 against a simulated 0.9902, 18 standard errors)"},
      {"simulated-means", "", false, "take every random mean from the simulation: the default, accepted for scripts"},
      {"reference", "normal|permutation|resample", false,
       "the reference data sets: normal (default) independent normal variables of the study's size (with\n"
       "      ordinal correlations cut at each item's thresholds, so that its categories keep their\n"
       "      proportions); permutation each column of --data permuted independently; resample each column's\n"
       "      values drawn with replacement. Their correlations are of the same type as the actual ones"},
      {"factor-eigenvalues", "smc|efa", false,
       "what the reduced correlation matrix holds on its diagonal for factor eigenvalues, on the actual and\n"
       "      on every random matrix alike: smc (default) each variable's squared multiple correlation; efa the\n"
       "      communalities of a one-factor minimum-residual solution (as psych's fa.parallel compares)"},
      {"criteria", "all|LIST", false, CriteriaHelp()},
      {"alpha", "A", false,
       "with --criteria: the level of the sequential model tests, above 0 and below 1 (default 0.05);\n"
       "      comparison data keep the .30 of their definition"},
  };
  for (const OptionSpec& option : DataOptions()) options.push_back(option);
  return {"compare",
          "Parallel analysis of a study: its actual eigenvalues against random ones, per position, with the\n"
          "number of components and factors to retain by the mean and by the percentile rule, and a methods\n"
          "paragraph. Both kinds by default from the same random data sets (with --eigenvalues the list's\n"
          "kind, components unless --kind factors). Every random value comes from the simulation, whose seed\n"
          "is printed, unless --table-means asks for the built-in tables' means.",
          WithSharedOptions(std::move(options)), RunCompare};
}

}  // namespace velmora::cli
