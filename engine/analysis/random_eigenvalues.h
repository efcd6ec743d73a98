#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "analysis/eigen_kind.h"
#include "analysis/percentile.h"
#include "simulation/study_size.h"

namespace velmora::analysis {

using simulation::StudySize;

struct RandomSettings {
  std::uint64_t seed = 0;
  int replications = 1000;
  PercentileHundredths percentile = 9500;
  EigenKind kind = EigenKind::Components;
  int threads = 1;
};

// Random eigenvalues of one study size, per position (largest first): the
// mean over the replications, its standard error (sample standard deviation
// / sqrt(replications)) and the nearest-rank percentile.
struct RandomEigenvalues {
  std::vector<double> mean;
  std::vector<double> standardError;
  std::vector<double> percentile;
  bool singularFallback = false;  // factors: some replication used the SMC fallback
};

// Called now and then, on the calling thread, with the replications done so far.
using ProgressCallback = std::function<void(int done, int total)>;

// The random stream of replication `replication` (from 0) of a study size:
// a function of the seed, the size and the replication alone.
std::vector<std::uint32_t> ReplicationSeeds(std::uint64_t seed, StudySize size, int replication);

// Simulates `settings.replications` data sets of size.subjects x
// size.variables independent standard normal values and takes the
// eigenvalues of each one's correlation matrix (components) or reduced
// correlation matrix (factors; see ReduceWithSmc; with no more subjects than
// variables always the fallback). Component eigenvalues past position
// subjects - 1 are 0 exactly. Each replication draws from its own stream, so
// the results are bit for bit the same on any number of threads. Needs
// variables >= 2, subjects >= 3, replications >= 2, percentile 1..9999 and
// threads >= 1; throws std::invalid_argument otherwise.
RandomEigenvalues SimulateRandomEigenvalues(const RandomSettings& settings, StudySize size,
                                            const ProgressCallback& progress = {});

}  // namespace velmora::analysis
