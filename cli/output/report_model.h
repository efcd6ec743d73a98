#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analysis/criteria/criterion.h"
#include "analysis/parallel/random_eigenvalues.h"
#include "cli/output/data_report.h"

namespace velmora::cli {

// One kind of eigenvalues of a report: the random ones and, for compare,
// the actual ones and the decisions.
struct KindResult {
  analysis::EigenKind kind = analysis::EigenKind::Components;
  analysis::RandomEigenvalues simulated;
  // compare: the random means used and their standard errors, positions
  // 1..tablePositions from the built-in tables (--table-means), the rest
  // from the simulation.
  std::vector<double> randomMean;
  std::vector<double> randomMeanError;
  int tablePositions = 0;
  std::vector<double> actual;          // compare: one per compared position
  bool actualFallback = false;         // compare, factors: the actual SMC fallback
  bool actualFitNotConverged = false;  // compare, factors by efa: the actual one-factor fit
  int retainedByMean = 0;
  int retainedByPercentile = 0;
};

// Everything simulate and compare print: the study, how the random
// eigenvalues were obtained, and per kind and position the values. Every
// kind comes from the same random data sets.
struct ParallelReport {
  bool comparison = false;  // compare (actual eigenvalues and decisions) or simulate
  std::string actualSource;  // compare: what the actual eigenvalues were taken from
  analysis::StudySize size;
  analysis::RandomSettings settings;
  std::vector<KindResult> kinds;  // components before factors
  std::optional<DataDescription> data;  // compare --data: the columns and the missing values
  std::vector<criteria::CriterionResult> criteria;  // compare --criteria: one per criterion asked for
  double alpha = 0.05;  // compare --criteria: the level of the sequential model tests
};

}  // namespace velmora::cli
