#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "analysis/criteria/criterion.h"

namespace velmora::criteria {

struct ComparisonDataSettings {
  std::uint64_t seed = 0;
  int threads = 1;
  int populationCases = 10'000;  // rows of each comparison population
  int samples = 500;             // samples of the study's size drawn from each population
  double alpha = 0.30;           // level of the test of one factor more against one fewer
  int mostFactors = 0;           // 0: the most whose factor model has degrees of freedom left
  // Called now and then on the calling thread with the samples drawn so far
  // and the most there can be; an exception from it stops the work.
  std::function<void(std::int64_t done, std::int64_t total)> progress;
  // Other work, done once on whichever thread first has nothing else to do
  // (at the latest before ComparisonData returns, limits exceeded or not);
  // an exception from it stops the work.
  std::function<void()> alongside;
};

// The work comparison data are allowed: each sample's correlations cost
// subjects x variables^2, each population's cases x variables^2, and every
// sample's values are held at once per thread.
inline constexpr double kMostComparisonWork = 1e8;
inline constexpr std::int64_t kMostSampleValues = 10'000'000;

// The most factors worth trying with `variables` variables: those whose
// common factor model keeps non-negative degrees of freedom,
// (V - F)^2 >= V + F.
int MostComparisonFactors(int variables);

// Comparison data (Ruscio & Roche 2012) on the complete columns of a study
// (each as long, no missing value, none constant), with Pearson
// correlations: for F = 1, 2, ... a population reproducing the columns'
// distributions and correlations with F factors (see ComparisonPopulation),
// `samples` samples of the study's size drawn from it, and each sample's
// root mean square difference between its eigenvalues and the study's.
// F factors are kept while they fit better than F - 1 by the one-sided
// Mann-Whitney test at `alpha`; the first F that does not stops, and F - 1
// are retained. Values: the mean difference for F = 1, 2, ... as far as
// tried. Every population and sample draws its own stream of the seed, so
// the result is the same on any number of threads. A study beyond the
// limits above gives no count and a note saying which.
CriterionResult ComparisonData(std::span<const std::vector<double>> columns,
                               const ComparisonDataSettings& settings);

}  // namespace velmora::criteria
