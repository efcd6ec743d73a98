/*
 * Estimates by Monte Carlo the mean and standard error of each random eigenvalue for given study
 * sizes. SimulateStudy seeds a stream from the master seed and the size, runs the replications
 * through Replicator and accumulates each rank in RunningMoments. SimulateStudies checks every
 * size first, then lets threads pull studies from a shared counter, costliest first, each result
 * going to its input slot.
 */
#include "simulation/eigenvalue_simulation.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <stdexcept>
#include <thread>

#include "simulation/normal_generator.h"
#include "simulation/replicator.h"

namespace velmora::simulation {
namespace {

// Mean and sum of squared deviations, updated one value at a time (Welford).
struct RunningMoments {
  double mean = 0.0;
  double squares = 0.0;

  // count is the number of values including this one. Values 1 then 3 give mean 1 and squares 0,
  // then mean 2 and squares 2.
  void Add(double value, int count) {
    const double delta = value - mean;
    mean += delta / count;
    squares += delta * (value - mean);
  }
};

void CheckArguments(const SimulationSettings& settings, StudySize size) {
  if (size.variables < 2 || size.subjects < size.variables) {
    throw std::invalid_argument("a study needs 2 <= variables <= subjects");
  }
  if (settings.replications < 2) {
    throw std::invalid_argument("a standard error needs at least 2 replications");
  }
}

// Work of one replication, for handing the largest jobs out first.
double Cost(StudySize size) {
  // For 5 variables and 100 subjects: 5·100·13 + 4·125 = 7000.
  const double v = size.variables;
  return v * size.subjects * (v + 8.0) + 4.0 * v * v * v;
}

}  // namespace

MersenneTwister64 StudyStream(std::uint64_t masterSeed, StudySize size) {
  // The stream depends only on the seed and the size, so results don't depend on which thread runs
  // a study.
  std::seed_seq seeds{static_cast<std::uint32_t>(masterSeed & 0xFFFFFFFFu),
                      static_cast<std::uint32_t>(masterSeed >> 32),
                      static_cast<std::uint32_t>(size.variables),
                      static_cast<std::uint32_t>(size.subjects)};
  return MersenneTwister64(seeds);
}

EigenvalueEstimates SimulateStudy(const SimulationSettings& settings, StudySize size) {
  CheckArguments(settings, size);
  MersenneTwister64 stream = StudyStream(settings.masterSeed, size);
  NormalGenerator normal(stream);
  Replicator replicator(size);
  const auto v = static_cast<std::size_t>(size.variables);
  std::vector<RunningMoments> moments(v);
  for (int r = 1; r <= settings.replications; ++r) {
    const Eigen::VectorXd& ascending = replicator.Eigenvalues(normal);
    for (std::size_t p = 0; p < v; ++p) {
      // The vector is read from its end, so p = 0 takes its last entry.
      moments[p].Add(ascending[static_cast<Eigen::Index>(v - 1 - p)], r);
    }
  }
  EigenvalueEstimates estimates{size, std::vector<double>(v), std::vector<double>(v)};
  const double n = settings.replications;
  for (std::size_t p = 0; p < v; ++p) {
    estimates.mean[p] = moments[p].mean;
    // Sample variance over n - 1, then divided by sqrt(n). Values 1 and 3 give sqrt(2 / 1) /
    // sqrt(2) = 1.
    estimates.standardError[p] = std::sqrt(moments[p].squares / (n - 1.0)) / std::sqrt(n);
  }
  return estimates;
}

std::vector<EigenvalueEstimates> SimulateStudies(const SimulationSettings& settings,
                                                 std::span<const StudySize> sizes, int threads) {
  for (const StudySize& size : sizes) CheckArguments(settings, size);
  std::vector<std::size_t> order(sizes.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return Cost(sizes[a]) > Cost(sizes[b]); });

  std::vector<EigenvalueEstimates> results(sizes.size());
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    // The atomic post-increment hands each position to one thread. A thread stops once it draws a
    // position past the end.
    for (std::size_t k = next++; k < order.size(); k = next++) {
      results[order[k]] = SimulateStudy(settings, sizes[order[k]]);
    }
  };
  {
    std::vector<std::jthread> pool;
    // The caller is one worker, so threads - 1 more start. A count below 1 runs everything on the
    // caller.
    for (int t = 1; t < std::max(threads, 1); ++t) pool.emplace_back(work);
    work();
  }  // the pool joins here, before the results are handed out
  return results;
}

std::vector<StudySize> ReferenceGrid() {
  std::vector<StudySize> grid;
  for (const int variables : kVariablesLevels) {
    for (const int subjects : kSubjectsLevels) grid.push_back({variables, subjects});
  }
  return grid;
}

}  // namespace velmora::simulation
