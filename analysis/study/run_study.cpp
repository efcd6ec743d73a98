#include "analysis/study/run_study.h"

#include <algorithm>
#include <stdexcept>

#include "analysis/base/input_error.h"
#include "analysis/criteria/criteria_table.h"
#include "analysis/parallel/retention.h"
#include "analysis/parallel/table_values.h"
#include "analysis/study/actual_input.h"

namespace velmora::analysis {
namespace {

// Every simulated eigenvalue is kept until the percentiles are taken.
constexpr std::int64_t kMostStoredValues = 20'000'000;

// The study's values kept for reference data drawn from them, with one
// drawn data set per thread.
constexpr std::uint64_t kMostReferenceDataBytes = 4ull << 30;

// Passes progress on to the request's hook and ends the study when it says
// stop: thrown on the thread that runs the study, the exception stops the
// handing out of replications and leaves once every thread is done.
void Report(const StudyRequest& request, StudyStage stage, std::int64_t done, std::int64_t total) {
  if (request.progress && !request.progress(stage, done, total)) throw StudyCancelled();
}

void CheckRequest(const StudyRequest& request) {
  if (request.kinds.empty()) throw std::invalid_argument("a study needs at least one kind of eigenvalues");
  if (std::holds_alternative<GivenEigenvalues>(request.source) && request.kinds.size() != 1) {
    throw std::invalid_argument("eigenvalues as given are of one kind: ask for that kind alone");
  }
}

// The method of drawing matches the reference data and the correlations:
// reference data taken from the study, and ordinal correlations (which
// need values to cut into categories), are drawn as data.
void SettleMethod(const StudyRequest& request, RandomSettings& settings) {
  const bool fromData = settings.reference != ReferenceData::Normal;
  const bool ordinal = IsOrdinal(settings.correlation);
  if (!fromData && !ordinal) return;
  const std::string type(CorrelationTypeName(settings.correlation));
  if (request.tableMeans) {
    throw InputError(
        "--table-means gives the means of normal data with Pearson correlations; it does not go with " +
        (fromData ? "--reference " + std::string(ReferenceDataName(settings.reference))
                  : type + " correlations"));
  }
  if (fromData && request.methodGiven) {
    throw InputError("--method says how normal reference data are drawn; it does not go with --reference " +
                     std::string(ReferenceDataName(settings.reference)));
  }
  if (ordinal && settings.method == ReferenceMethod::Wishart && request.methodGiven) {
    throw InputError("--method wishart draws correlation matrices without data, which gives no " + type +
                     " correlations: leave --method out or give --method data");
  }
  settings.method = ReferenceMethod::Data;
}

// The random eigenvalues of every kind from the same random data sets,
// within the memory allowed for them.
void Simulate(const StudyRequest& request, StudyResult& result, const StudyColumns& columns) {
  if (static_cast<std::int64_t>(result.settings.replications) * result.size.variables > kMostStoredValues) {
    throw InputError(
        "replications times variables must not exceed 20,000,000 (every simulated eigenvalue "
        "is kept for the percentiles)");
  }
  if (!columns.empty() &&
      ReferenceDataBytes(result.settings, result.size, columns.front().size()) > kMostReferenceDataBytes) {
    throw InputError(
        "the reference data sets would take more than 4 GiB (the data's values kept once and one "
        "data set drawn from them per thread): give fewer --threads, or --reference normal");
  }
  const auto progress = [&](int done, int total) { Report(request, StudyStage::Simulation, done, total); };
  std::vector<RandomEigenvalues> simulated =
      columns.empty()
          ? SimulateRandomEigenvalues(result.settings, result.size, request.kinds, progress)
          : SimulateRandomEigenvalues(result.settings, result.size, request.kinds, columns, progress);
  for (std::size_t k = 0; k < request.kinds.size(); ++k) {
    KindResult& kind = result.kinds.emplace_back();
    kind.kind = request.kinds[k];
    kind.simulated = std::move(simulated[k]);
  }
}

// The random means: from the simulation, or where asked from the built-in
// tables where they cover the study (components only).
void ChooseRandomMeans(const StudyResult& study, KindResult& result, bool tableMeans) {
  result.randomMean = result.simulated.mean;
  result.randomMeanError = result.simulated.standardError;
  if (!tableMeans || result.kind != EigenKind::Components ||
      !TablesCover(study.size.variables, study.size.subjects)) {
    return;
  }
  const TableValues table = InterpolatedTableValues(study.size.variables, study.size.subjects);
  result.tablePositions = static_cast<int>(table.mean.size());
  std::copy(table.mean.begin(), table.mean.end(), result.randomMean.begin());
  std::copy(table.standardError.begin(), table.standardError.end(), result.randomMeanError.begin());
}

// What the criteria take from the study: the component eigenvalues and
// their random means where the parallel analysis has them, the correlation
// matrix and the raw scores.
criteria::CriteriaInput CriteriaInputOf(const StudyRequest& request, const StudyResult& study,
                                        const ActualInput& actual) {
  criteria::CriteriaInput input;
  input.variables = study.size.variables;
  input.subjects = study.size.subjects;
  input.correlation = actual.correlation;
  for (const KindResult& result : study.kinds) {
    if (result.kind != EigenKind::Components) continue;
    input.eigenvalues = result.actual;
    input.randomMeans = result.randomMean;
  }
  for (const KindResult& result : study.kinds) {
    input.parallelRetained =
        std::max({input.parallelRetained, result.retainedByMean, result.retainedByPercentile});
  }
  if (input.eigenvalues.empty() && actual.correlation) {
    input.eigenvalues = EigenvaluesForKind(*actual.correlation, EigenKind::Components, input.subjects).values;
  }
  input.columns = actual.columns;
  input.columnsMissing = "needs the raw scores: give them with --data";
  input.alpha = study.alpha;
  input.seed = study.settings.seed;
  input.threads = study.settings.threads;
  input.progress = [&](std::int64_t done, std::int64_t total) {
    Report(request, StudyStage::Criteria, done, total);
  };
  return input;
}

void RunCriteria(const StudyRequest& request, StudyResult& study, const ActualInput& actual) {
  if (request.criteria.empty()) return;
  study.criteria = criteria::RunCriteria(request.criteria, CriteriaInputOf(request, study, actual));
  for (criteria::CriterionResult& result : study.criteria) {
    if (result.name == "cd" && result.retain && IsOrdinal(actual.type)) {
      result.note = "computed with Pearson correlations of the raw scores, as comparison data are defined";
    }
  }
}

}  // namespace

StudyResult RunStudy(const StudyRequest& request) {
  CheckRequest(request);
  StudyResult study;
  study.settings = request.settings;
  study.alpha = request.alpha;
  if (const auto* random = std::get_if<RandomOnly>(&request.source)) {
    study.size = random->size;
    Simulate(request, study, {});
    return study;
  }
  study.comparison = true;
  const bool comparisonData =
      std::find(request.criteria.begin(), request.criteria.end(), "cd") != request.criteria.end();
  ActualInput actual = ReadActualInput(request, comparisonData);
  study.settings.correlation = actual.type;
  SettleMethod(request, study.settings);
  study.size = actual.size;
  study.actualSource = std::move(actual.source);
  study.data = std::move(actual.data);
  if (study.data && request.dataRead) request.dataRead(*study.data);
  Simulate(request, study, actual.columns);
  for (std::size_t k = 0; k < study.kinds.size(); ++k) {
    KindResult& result = study.kinds[k];
    result.actual = std::move(actual.kinds[k].values);
    result.actualFallback = actual.kinds[k].singularFallback;
    result.actualFitNotConverged = actual.kinds[k].fitNotConverged;
    ChooseRandomMeans(study, result, request.tableMeans);
    result.retainedByMean = RetainedCount(result.actual, result.randomMean);
    result.retainedByPercentile = RetainedCount(result.actual, result.simulated.percentile);
  }
  RunCriteria(request, study, actual);
  return study;
}

}  // namespace velmora::analysis
