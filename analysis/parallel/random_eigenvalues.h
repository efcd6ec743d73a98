#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "analysis/base/correlation_type.h"
#include "analysis/base/eigen_kind.h"
#include "analysis/base/study_size.h"
#include "analysis/parallel/percentile.h"
#include "analysis/simulation/monte_carlo.h"

namespace velmora::analysis {

using simulation::StudySize;

// How normal reference correlation matrices are drawn. Both give the
// correlation matrix of subjects x variables independent standard normal
// values, in exactly the same distribution.
enum class ReferenceMethod {
  Wishart,  // the centred cross-products drawn at once (Bartlett): cost independent of the subjects
  Data,     // every value of the data drawn and its cross-products summed
};

inline std::string_view MethodName(ReferenceMethod method) {
  return method == ReferenceMethod::Wishart ? "wishart" : "data";
}

struct RandomSettings {
  std::uint64_t seed = simulation::kDefaultSeed;
  int replications = simulation::kDefaultReplications;
  PercentileHundredths percentile = 9500;
  EigenKind kind = EigenKind::Components;
  FactorDiagonal factorDiagonal = FactorDiagonal::Smc;
  ReferenceMethod method = ReferenceMethod::Wishart;
  int threads = 1;
  // What the reference data sets are and how their correlations are
  // measured: anything but normal data with Pearson correlations draws on
  // the study's own columns, and ordinal correlations need the data method.
  ReferenceData reference = ReferenceData::Normal;
  CorrelationType correlation = CorrelationType::Pearson;
};

// Random eigenvalues of one study size, per position (largest first): the
// mean over the replications, its standard error (sample standard deviation
// / sqrt(replications)) and the nearest-rank percentile.
struct RandomEigenvalues {
  std::vector<double> mean;
  std::vector<double> standardError;
  std::vector<double> percentile;
  bool singularFallback = false;  // factors: some replication used the SMC fallback
  int smoothedReplications = 0;   // ordinal correlations: matrices smoothed to be positive definite
  int unconvergedFits = 0;        // factors by efa: replications whose one-factor fit did not converge
};

// Called now and then, on the calling thread, with the replications done so far.
using ProgressCallback = std::function<void(int done, int total)>;

// The random stream of replication `replication` (from 0) of a study size:
// a function of the seed, the size and the replication alone.
std::vector<std::uint32_t> ReplicationSeeds(std::uint64_t seed, StudySize size, int replication);

// Simulates `settings.replications` random correlation matrices of the
// study size (by settings.method) and takes the eigenvalues of each one
// (components) or of its reduced matrix (factors, its diagonal as
// settings.factorDiagonal says; see ReduceWithSmc, with no more subjects
// than variables always the fallback, and ReduceWithOneFactor), for each of `kinds`
// from the same matrices; one result per kind, in that order (settings.kind
// is not read). Component eigenvalues past position subjects - 1 are 0
// exactly. Each replication draws from its own stream, so the results are
// bit for bit the same on any number of threads. Needs variables >= 2,
// subjects >= 3, replications >= 2, percentile 1..9999, threads >= 1 and at
// least one kind, and normal reference data with Pearson correlations;
// throws std::invalid_argument otherwise.
std::vector<RandomEigenvalues> SimulateRandomEigenvalues(const RandomSettings& settings, StudySize size,
                                                         std::span<const EigenKind> kinds,
                                                         const ProgressCallback& progress = {});

// The same with reference data drawn from the study's own columns (as
// settings.reference and settings.correlation ask): `columns` holds
// size.variables columns of equal length. Throws std::invalid_argument when
// they do not fit the settings, and analysis::InputError when the data
// cannot give reference data sets (an ordinal column of more categories
// than allowed; reference data sets that keep coming out degenerate).
std::vector<RandomEigenvalues> SimulateRandomEigenvalues(const RandomSettings& settings, StudySize size,
                                                         std::span<const EigenKind> kinds,
                                                         const StudyColumns& columns,
                                                         const ProgressCallback& progress = {});

// The memory the reference data sets take, in bytes: the columns kept once
// and one drawn data set per thread (8 bytes a value for Pearson
// correlations, 1 for ordinal ones, whose values are categories).
std::uint64_t ReferenceDataBytes(const RandomSettings& settings, StudySize size, std::size_t rows);

// The same for settings.kind alone, normal data with Pearson correlations.
RandomEigenvalues SimulateRandomEigenvalues(const RandomSettings& settings, StudySize size,
                                            const ProgressCallback& progress = {});

}  // namespace velmora::analysis
