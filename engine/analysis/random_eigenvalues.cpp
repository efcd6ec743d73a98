/*
 * Simulates eigenvalues of random normal data and summarises them per position for parallel
 * analysis. Simulate hands replication indices to threads through a shared atomic counter. Each
 * thread's Worker draws a data set from a stream seeded by ReplicationSeeds and writes its
 * eigenvalues, largest first, into that replication's slice of one shared buffer.
 * SimulateRandomEigenvalues then takes the mean, standard error and percentile of each position
 * over the replications, in index order. The stream and slot of a replication depend only on its
 * index, so scheduling cannot change the numbers.
 */
#include "analysis/random_eigenvalues.h"

#include <Eigen/Dense>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <random>
#include <stdexcept>
#include <thread>

#include "analysis/actual_eigenvalues.h"
#include "analysis/smc_reduction.h"
#include "simulation/normal_generator.h"
#include "simulation/replicator.h"

namespace velmora::analysis {
namespace {

void CheckArguments(const RandomSettings& settings, StudySize size) {
  if (size.variables < 2) throw std::invalid_argument("at least 2 variables are needed");
  if (size.subjects < 3) throw std::invalid_argument("at least 3 subjects are needed");
  if (settings.replications < 2) throw std::invalid_argument("at least 2 replications are needed");
  // Percentiles are in hundredths: 1 to 9999 covers 0.01 to 99.99.
  if (settings.percentile < 1 || settings.percentile > 9999) {
    throw std::invalid_argument("the percentile must lie between 0.01 and 99.99");
  }
  if (settings.threads < 1) throw std::invalid_argument("at least 1 thread is needed");
}

// What one thread needs for its replications, allocated once.
class Worker {
 public:
  // settings_ is a reference, so the settings must outlive the Worker. Each thread builds one
  // Worker and reuses its buffers for every replication it runs.
  Worker(const RandomSettings& settings, StudySize size)
      : settings_(settings), size_(size), replicator_(size), reducer_(size.variables), solver_(size.variables) {}

  // Writes the eigenvalues of replication `r`, largest first, to `out`.
  // Gives whether the SMC fallback was used.
  bool Run(int r, double* out) {
    const std::vector<std::uint32_t> seeds = ReplicationSeeds(settings_.seed, size_, r);
    std::seed_seq sequence(seeds.begin(), seeds.end());
    simulation::MersenneTwister64 stream(sequence);
    simulation::NormalGenerator normal(stream);
    bool fallback = false;
    if (settings_.kind == EigenKind::Components) {
      solver_.compute(replicator_.Correlation(normal), Eigen::EigenvaluesOnly);
    } else {
      reduced_ = replicator_.Correlation(normal);
      // With no more subjects than variables the matrix cannot be inverted, so the fallback is
      // requested outright.
      fallback = reducer_.Reduce(reduced_, size_.subjects <= size_.variables);
      solver_.compute(reduced_, Eigen::EigenvaluesOnly);
    }
    const Eigen::VectorXd& ascending = solver_.eigenvalues();
    const Eigen::Index v = ascending.size();
    // The solver gives eigenvalues in ascending order; reversing them puts the largest at out[0].
    for (Eigen::Index p = 0; p < v; ++p) out[p] = ascending[v - 1 - p];
    if (settings_.kind == EigenKind::Components) {
      ZeroBeyondRank(std::span<double>(out, static_cast<std::size_t>(v)), size_.subjects);
    }
    return fallback;
  }

 private:
  const RandomSettings& settings_;
  StudySize size_;
  simulation::Replicator replicator_;
  SmcReducer reducer_;
  Eigen::MatrixXd reduced_;
  Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> solver_;
};

// Every replication's eigenvalues, replication by replication.
struct Draws {
  std::vector<double> values;
  bool singularFallback = false;
};

Draws Simulate(const RandomSettings& settings, StudySize size, const ProgressCallback& progress) {
  const auto v = static_cast<std::size_t>(size.variables);
  // Replication r's v eigenvalues start at r * v, so each thread writes only its own slices.
  Draws draws{std::vector<double>(v * static_cast<std::size_t>(settings.replications)), false};
  std::atomic<int> next{0};
  std::atomic<int> done{0};
  std::atomic<bool> fallback{false};
  auto work = [&](bool reporting) {
    Worker worker(settings, size);
    // next++ hands each index to exactly one thread, and a thread stops at the first index past
    // the last replication.
    for (int r = next++; r < settings.replications; r = next++) {
      if (worker.Run(r, draws.values.data() + static_cast<std::size_t>(r) * v)) fallback = true;
      const int finished = ++done;
      // Only the calling thread reports, using the shared count, so successive calls may skip
      // numbers.
      if (reporting && progress) progress(finished, settings.replications);
    }
  };
  {
    std::vector<std::jthread> pool;
    // The calling thread is itself a worker, so only threads - 1 more are started.
    const int threads = std::min(settings.threads, settings.replications);
    for (int t = 1; t < threads; ++t) pool.emplace_back(work, false);
    work(true);
  }  // the pool joins here
  // The calling thread can finish before the others, so the total is reported once more after all
  // threads have joined.
  if (progress) progress(settings.replications, settings.replications);
  draws.singularFallback = fallback;
  return draws;
}

}  // namespace

std::vector<std::uint32_t> ReplicationSeeds(std::uint64_t seed, StudySize size, int replication) {
  // The low and high halves of the seed come first, then the size and the index; changing any one
  // of them gives a different stream.
  return {static_cast<std::uint32_t>(seed & 0xFFFFFFFFu), static_cast<std::uint32_t>(seed >> 32),
          static_cast<std::uint32_t>(size.variables), static_cast<std::uint32_t>(size.subjects),
          static_cast<std::uint32_t>(replication)};
}

RandomEigenvalues SimulateRandomEigenvalues(const RandomSettings& settings, StudySize size,
                                            const ProgressCallback& progress) {
  CheckArguments(settings, size);
  const Draws draws = Simulate(settings, size, progress);
  const auto v = static_cast<std::size_t>(size.variables);
  const int n = settings.replications;
  RandomEigenvalues result{std::vector<double>(v), std::vector<double>(v), std::vector<double>(v),
                           draws.singularFallback};
  std::vector<double> column(static_cast<std::size_t>(n));
  for (std::size_t p = 0; p < v; ++p) {
    // Welford's running mean and squared deviations, in replication order.
    double mean = 0.0;
    double squares = 0.0;
    for (int r = 0; r < n; ++r) {
      const double value = draws.values[static_cast<std::size_t>(r) * v + p];
      column[static_cast<std::size_t>(r)] = value;
      const double delta = value - mean;
      // For the values 2 and 4, the mean goes 2 then 3 and squares goes 0 then 2. The standard
      // deviation is then sqrt(2 / 1) = 1.414, and the standard error is 1.414 / sqrt(2) = 1.
      mean += delta / (r + 1);
      squares += delta * (value - mean);
    }
    result.mean[p] = mean;
    // n is at least 2, so n - 1 is never zero.
    result.standardError[p] = std::sqrt(squares / (n - 1.0)) / std::sqrt(static_cast<double>(n));
    result.percentile[p] = NearestRankPercentile(column, settings.percentile);
  }
  return result;
}

}  // namespace velmora::analysis
