#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "analysis/criteria/criterion.h"
#include "analysis/parallel/random_eigenvalues.h"
#include "cli/data_report.h"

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

// The readable text, JSON and CSV forms. The CSV of compare repeats each
// kind's counts by both rules on every row of the kind, so that the table
// alone says how many to retain; its columns before them keep their order.
void WriteText(const ParallelReport& report, std::ostream& out);
void WriteJson(const ParallelReport& report, std::ostream& out);
void WriteCsv(const ParallelReport& report, std::ostream& out);

// How the percentile was taken, in words: "nearest rank: at each position
// the 950th smallest of the 1,000 simulated values".
std::string PercentileDefinition(const analysis::RandomSettings& settings);

// "Velmora Analysis 2.0", as every output form names the program.
std::string_view ProgramName();

// "component" or "factor".
std::string Unit(analysis::EigenKind kind);

// Whether the report has factor eigenvalues.
bool HasFactors(const ParallelReport& report);

// What the reduced correlation matrix holds on its diagonal: "squared
// multiple correlations on the diagonal" or "the communalities of a
// one-factor minimum-residual solution on the diagonal".
std::string FactorDiagonalPhrase(analysis::FactorDiagonal diagonal);

// The reference correlation matrices that were smoothed to be positive
// definite (ordinal correlations).
int SmoothedReplications(const ParallelReport& report);

// A short line on the seed and replications, for when the main output is CSV.
std::string SettingsLine(const ParallelReport& report);

// Every value of a report must be a finite number: NaN or an infinity would
// make the JSON invalid and the tables meaningless. The readers and the
// engine refuse what would lead to one, so this only stops a fault of the
// program from being printed as a result. Gives the empty text, or the fault
// ("the random mean at position 3 is not a finite number; nothing was
// written").
std::string NonFiniteValue(const ParallelReport& report);

}  // namespace velmora::cli
