#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "analysis/base/study_size.h"
#include "analysis/simulation/mersenne_twister.h"
#include "analysis/simulation/monte_carlo.h"

namespace velmora::generator {

struct SimulationSettings {
  std::uint64_t masterSeed = simulation::kDefaultSeed;
  int replications = simulation::kDefaultReplications;
};

// Monte Carlo estimates for one study size: per eigenvalue position, largest
// first, the mean over the replications and its standard error (sample
// standard deviation / sqrt(replications)).
struct EigenvalueEstimates {
  simulation::StudySize size;
  std::vector<double> mean;
  std::vector<double> standardError;
};

// The random stream of one study size: a function of the master seed and the
// size alone, so that any study size can be simulated on its own.
simulation::MersenneTwister64 StudyStream(std::uint64_t masterSeed, simulation::StudySize size);

// Simulates `settings.replications` data sets of size.subjects x
// size.variables independent standard normal values and takes the eigenvalues
// of each one's correlation matrix. Needs 2 <= variables <= subjects and at
// least 2 replications; throws std::invalid_argument otherwise.
EigenvalueEstimates SimulateStudy(const SimulationSettings& settings, simulation::StudySize size);

// SimulateStudy for each size, spread over `threads` threads (at least 1).
// The results, in the order of `sizes`, do not depend on the thread count.
std::vector<EigenvalueEstimates> SimulateStudies(const SimulationSettings& settings,
                                                 std::span<const simulation::StudySize> sizes, int threads);

// Every grid point of the reference tables, variables level by variables
// level, each with its subjects levels in ascending order.
std::vector<simulation::StudySize> ReferenceGrid();

}  // namespace velmora::generator
