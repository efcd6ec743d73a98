/*
 * Holds the table of retention criteria and runs the criteria named. Each Run function checks that
 * the CriteriaInput fields it needs are present. If not, it returns an Unavailable result whose
 * note says what is missing; otherwise it calls the criterion. RunCriteria resolves every name
 * first, so an unknown name throws before any criterion runs. When comparison data are among the
 * names, the others are passed to that run as its alongside callback.
 */
#include "analysis/criteria/criteria_table.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "analysis/criteria/comparison_data.h"
#include "analysis/criteria/eigenvalue_rules.h"
#include "analysis/criteria/hull_method.h"
#include "analysis/criteria/minimum_average_partial.h"
#include "analysis/criteria/scree_coordinates.h"
#include "analysis/criteria/sequential_model_tests.h"

namespace velmora::criteria {
namespace {

CriterionResult Unavailable(std::string_view name, std::string note) {
  const CriterionEntry* entry = FindCriterion(name);
  // A result with no count and no values, carrying the note and the table's reference, or an empty
  // reference for a name the table lacks.
  return {std::string(name), {}, {}, "", std::move(note), entry ? std::string(entry->reference) : ""};
}

constexpr std::string_view kNeedsEigenvalues =
    "needs the eigenvalues of the correlation matrix (components): give --kind components or both, or the "
    "data or their correlation matrix";

CriterionResult RunKaiser(const CriteriaInput& input) {
  if (input.eigenvalues.empty()) return Unavailable("kaiser", std::string(kNeedsEigenvalues));
  return Kaiser(input.eigenvalues, input.variables);
}

CriterionResult RunEmpiricalKaiser(const CriteriaInput& input) {
  if (input.eigenvalues.empty()) return Unavailable("ekc", std::string(kNeedsEigenvalues));
  return EmpiricalKaiser(input.eigenvalues, input.variables, input.subjects);
}

CriterionResult RunMap(const CriteriaInput& input, PartialPower power) {
  // One function serves both variants: the power chooses both the name used in an unavailable
  // result and the partial-correlation power computed.
  const std::string_view name = power == PartialPower::Squared ? "map" : "map4";
  if (!input.correlation)
    return Unavailable(name, "needs the correlation matrix: give the data or the matrix");
  return MinimumAveragePartial(*input.correlation, power);
}

CriterionResult RunMapSquared(const CriteriaInput& input) {
  return RunMap(input, PartialPower::Squared);
}
CriterionResult RunMapFourth(const CriteriaInput& input) {
  return RunMap(input, PartialPower::Fourth);
}

// The scree coordinates need every eigenvalue and its random mean.
std::string ScreeInputProblem(const CriteriaInput& input) {
  if (input.eigenvalues.empty()) return std::string(kNeedsEigenvalues);
  // With 10 variables and 6 eigenvalues given, this reads "needs all 10 eigenvalues; 6 given".
  if (static_cast<int>(input.eigenvalues.size()) < input.variables) {
    return "needs all " + std::to_string(input.variables) + " eigenvalues; " +
           std::to_string(input.eigenvalues.size()) + " given";
  }
  // Extra random means are allowed; fewer random means than eigenvalues are not.
  if (input.randomMeans.size() < input.eigenvalues.size()) {
    return "needs the random means of the components from the parallel analysis";
  }
  return {};
}

CriterionResult RunOptimalCoordinates(const CriteriaInput& input) {
  if (std::string problem = ScreeInputProblem(input); !problem.empty())
    return Unavailable("oc", std::move(problem));
  return OptimalCoordinates(input.eigenvalues, input.randomMeans);
}

CriterionResult RunAccelerationFactor(const CriteriaInput& input) {
  if (std::string problem = ScreeInputProblem(input); !problem.empty())
    return Unavailable("af", std::move(problem));
  return AccelerationFactor(input.eigenvalues, input.randomMeans);
}

// Maximum-likelihood models need a positive definite matrix of at least 3
// variables and more subjects than variables; otherwise the criterion says
// why it gives no count.
template <typename Fit>
CriterionResult RunLikelihoodCriterion(std::string_view name, const CriteriaInput& input, Fit fit) {
  if (!input.correlation)
    return Unavailable(name, "needs the correlation matrix: give the data or the matrix");
  // Only std::invalid_argument is turned into a note; any other exception reaches the caller of
  // RunCriteria.
  try {
    return fit(*input.correlation, static_cast<std::size_t>(input.subjects));
  } catch (const std::invalid_argument& error) {
    return Unavailable(name, error.what());
  }
}

CriterionResult RunSequentialModelTests(const CriteriaInput& input) {
  return RunLikelihoodCriterion("smt", input, [&](const analysis::SquareMatrix& r, std::size_t n) {
    return SequentialModelTests(r, n, input.alpha);
  });
}

CriterionResult RunHull(const CriteriaInput& input) {
  return RunLikelihoodCriterion("hull", input, [&](const analysis::SquareMatrix& r, std::size_t n) {
    // Models are looked at up to parallelRetained + 1 factors: 3 retained gives 4.
    return HullMethod(r, n, input.parallelRetained + 1);
  });
}

CriterionResult RunComparisonData(const CriteriaInput& input) {
  if (input.columns.empty()) {
    // alongside is still called here, because RunCriteria relies on it to fill the other
    // criteria's results.
    if (input.alongside) input.alongside();
    return Unavailable("cd", input.columnsMissing);
  }
  // Only the seed, threads, progress and alongside are set; every other setting keeps its default.
  ComparisonDataSettings settings;
  settings.seed = input.seed;
  settings.threads = input.threads;
  settings.progress = input.progress;
  settings.alongside = input.alongside;
  return ComparisonData(input.columns, settings);
}

// CriteriaTable returns this order. FindCriterion searches it from the start, and the first match
// wins.
constexpr std::array kTable{
    CriterionEntry{"kaiser", "Kaiser (1960)",
                   "Kaiser's rule of eigenvalues above 1, not recommended and reported for comparison",
                   RunKaiser},
    CriterionEntry{
        "map", "Velicer (1976)",
        "Velicer's minimum average squared partial correlation after removing principal components",
        RunMapSquared},
    CriterionEntry{"map4", "Velicer, Eaton & Fava (2000)",
                   "the minimum average partial with partial correlations to the fourth power", RunMapFourth},
    CriterionEntry{"ekc", "Braeken & van Assen (2017)",
                   "the empirical Kaiser criterion: eigenvalues above those expected under one factor fewer",
                   RunEmpiricalKaiser},
    CriterionEntry{"oc", "Raiche, Walls, Magis, Riopel & Blais (2013)",
                   "the optimal coordinates of the scree, bounded by the random means",
                   RunOptimalCoordinates},
    CriterionEntry{"af", "Raiche, Walls, Magis, Riopel & Blais (2013)",
                   "the acceleration factor of the scree, bounded by the random means",
                   RunAccelerationFactor},
    CriterionEntry{
        "smt", "Lawley (1940); Bartlett (1950); Auerswald & Moshagen (2019)",
        "sequential chi-square tests of maximum-likelihood factor models with Bartlett's correction, "
        "from 0 factors up: the first not rejected at --alpha",
        RunSequentialModelTests},
    CriterionEntry{"hull", "Lorenzo-Seva, Timmerman & Kiers (2011)",
                   "the Hull method: the elbow of the CFI of maximum-likelihood models against their degrees "
                   "of freedom, up to one factor more than parallel analysis retains",
                   RunHull},
    CriterionEntry{
        "cd", "Ruscio & Roche (2012)",
        "comparison data: populations of 10,000 cases reproducing the raw scores' distributions with 1, "
        "2, ... factors, 500 samples from each, one factor more kept while a one-sided Mann-Whitney "
        "test at .30 finds a better fit",
        RunComparisonData},
};

}  // namespace

std::span<const CriterionEntry> CriteriaTable() {
  return kTable;
}

const CriterionEntry* FindCriterion(std::string_view name) {
  for (const CriterionEntry& entry : kTable) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

std::vector<CriterionResult> RunCriteria(std::span<const std::string> names, const CriteriaInput& input) {
  std::vector<const CriterionEntry*> entries;
  for (const std::string& name : names) {
    const CriterionEntry* entry = FindCriterion(name);
    // Every name is checked before any criterion runs.
    if (!entry) throw std::invalid_argument("no retention criterion is called '" + name + "'");
    entries.push_back(entry);
  }
  std::vector<CriterionResult> results(entries.size());
  // The first comparison-data entry, if there is one.
  const auto comparison = std::find_if(entries.begin(), entries.end(),
                                       [](const CriterionEntry* entry) { return entry->name == "cd"; });
  // Fills every slot except comparison data's, in place, so the results keep the order of the
  // names. It captures locals by reference, so it is valid only during this call.
  const auto others = [&] {
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (entries.begin() + static_cast<std::ptrdiff_t>(i) != comparison) results[i] = entries[i]->run(input);
    }
  };
  // Without comparison data the others run here, on the calling thread.
  if (comparison == entries.end()) {
    others();
    return results;
  }
  // The other criteria take little time, each on one thread: they run
  // while comparison data keep the remaining threads busy.
  CriteriaInput withOthers = input;
  withOthers.alongside = others;
  results[static_cast<std::size_t>(comparison - entries.begin())] = (*comparison)->run(withOthers);
  return results;
}

}  // namespace velmora::criteria
