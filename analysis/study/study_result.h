#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analysis/criteria/criterion.h"
#include "analysis/parallel/random_eigenvalues.h"
#include "analysis/study/study_data.h"

namespace velmora::analysis {

// One kind of eigenvalues of a study: the random ones and, when actual
// eigenvalues were compared, those and the decisions.
struct KindResult {
  EigenKind kind = EigenKind::Components;
  RandomEigenvalues simulated;
  // Compared: the random means used and their standard errors, positions
  // 1..tablePositions from the built-in tables (StudyRequest::tableMeans),
  // the rest from the simulation.
  std::vector<double> randomMean;
  std::vector<double> randomMeanError;
  int tablePositions = 0;
  std::vector<double> actual;          // compared: one per compared position
  bool actualFallback = false;         // compared, factors: the actual SMC fallback
  bool actualFitNotConverged = false;  // compared, factors by efa: the actual one-factor fit
  int retainedByMean = 0;
  int retainedByPercentile = 0;
};

// Everything a study gives: what was analysed, how the random eigenvalues
// were obtained, and per kind and position the values and the counts to
// retain. Every kind comes from the same random data sets.
struct StudyResult {
  bool comparison = false;   // actual eigenvalues compared, or random ones only
  std::string actualSource;  // compared: what the actual eigenvalues were taken from
  StudySize size;
  RandomSettings settings;
  std::vector<KindResult> kinds;                    // components before factors
  std::optional<DataDescription> data;              // a data file: the columns and the missing values
  std::vector<criteria::CriterionResult> criteria;  // one per criterion asked for
  double alpha = 0.05;                              // the level of the sequential model tests
};

}  // namespace velmora::analysis
