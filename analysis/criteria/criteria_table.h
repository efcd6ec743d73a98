#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/base/square_matrix.h"
#include "analysis/criteria/criterion.h"

namespace velmora::criteria {

// What a study offers the criteria. A criterion whose input is missing
// gives no count and a note saying what it needs.
struct CriteriaInput {
  int variables = 0;
  int subjects = 0;
  // The eigenvalues of the correlation matrix, largest first (only the
  // leading ones where only those were given); empty when unknown.
  std::vector<double> eigenvalues;
  std::optional<analysis::SquareMatrix> correlation;
  // The random means of the components from the parallel analysis, one per
  // eigenvalue; empty when none were simulated.
  std::vector<double> randomMeans;
  // The raw scores, for criteria that simulate from the data (their owner
  // keeps them); empty with `columnsMissing` saying why.
  std::span<const std::vector<double>> columns;
  std::string columnsMissing;
  // The most factors or components the parallel analysis retains by either
  // rule: the Hull method looks at models up to one more.
  int parallelRetained = 0;
  double alpha = 0.05;  // level of the sequential model tests
  std::uint64_t seed = 0;
  int threads = 1;
  std::function<void(std::int64_t done, std::int64_t total)> progress;
  // For comparison data: the other criteria, run on one of its threads
  // while it simulates (see ComparisonDataSettings::alongside).
  std::function<void()> alongside;
};

using CriterionFunction = CriterionResult (*)(const CriteriaInput&);

// One criterion: its name as the user gives it, the work it follows, what
// it does in a few words (for the help), and how it is computed.
struct CriterionEntry {
  std::string_view name;
  std::string_view reference;
  std::string_view description;
  CriterionFunction run;
};

// Every criterion, in the order "all" runs and reports them.
std::span<const CriterionEntry> CriteriaTable();

// The entry of `name`, or nothing.
const CriterionEntry* FindCriterion(std::string_view name);

// Runs the criteria named, their results in the order given. With
// comparison data among them the others run alongside it, on a thread it
// leaves free.
std::vector<CriterionResult> RunCriteria(std::span<const std::string> names, const CriteriaInput& input);

}  // namespace velmora::criteria
