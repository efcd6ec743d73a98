/*
 * Runs the simulation side of a parallel analysis. RunJobs spreads the replications over threads,
 * each job owning a Worker that seeds a stream from the replication alone and takes a matrix from
 * its ReferenceSource. The Worker writes every requested kind's eigenvalues, largest first, into
 * that replication's slot of a shared array. Flags from the replications are gathered through
 * atomics. Summarised then turns each kind's draws into a mean, standard error and percentile per
 * position, freeing them as it goes. The public overloads choose between normal sources built here
 * and sources drawn from the study's columns.
 */
#include "analysis/parallel/random_eigenvalues.h"

#include <Eigen/Dense>
#include <atomic>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>

#include "analysis/parallel/actual_eigenvalues.h"
#include "analysis/parallel/data_reference.h"
#include "analysis/parallel/one_factor_reduction.h"
#include "analysis/parallel/reference_source.h"
#include "analysis/parallel/smc_reduction.h"
#include "analysis/simulation/monte_carlo.h"
#include "analysis/simulation/normal_generator.h"
#include "analysis/simulation/replicator.h"
#include "analysis/simulation/symmetric_eigenvalues.h"
#include "analysis/simulation/wishart_replicator.h"

namespace velmora::analysis {
namespace {

// Each public overload taking kinds calls this before any source or array is made.
void CheckArguments(const RandomSettings& settings, StudySize size, std::span<const EigenKind> kinds) {
  if (size.variables < 2) throw std::invalid_argument("at least 2 variables are needed");
  if (size.subjects < 3) throw std::invalid_argument("at least 3 subjects are needed");
  if (settings.replications < 2) throw std::invalid_argument("at least 2 replications are needed");
  if (settings.percentile < 1 || settings.percentile > 9999) {
    throw std::invalid_argument("the percentile must lie between 0.01 and 99.99");
  }
  if (settings.threads < 1) throw std::invalid_argument("at least 1 thread is needed");
  if (kinds.empty()) throw std::invalid_argument("at least one kind of eigenvalues is needed");
}

// Normal reference data: the correlation matrices of independent normal
// values, by either method.
class NormalSource final : public ReferenceSource {
 public:
  // Exactly one optional is engaged, chosen by method; Correlation tests wishart_ to pick between
  // them.
  NormalSource(ReferenceMethod method, StudySize size) {
    if (method == ReferenceMethod::Wishart) {
      wishart_.emplace(size);
    } else {
      data_.emplace(size);
    }
  }

  // Normal values are all it draws, so bits goes unused.
  const Eigen::MatrixXd& Correlation(simulation::MersenneTwister64& /*bits*/,
                                     simulation::NormalGenerator& normal) override {
    return wishart_ ? wishart_->Correlation(normal) : data_->Correlation(normal);
  }

 private:
  std::optional<simulation::WishartReplicator> wishart_;
  std::optional<simulation::Replicator> data_;
};

// What one replication gave besides its eigenvalues.
struct ReplicationFlags {
  bool fallback = false;
  bool smoothed = false;
  bool unconverged = false;
};

// What one thread needs for its replications, allocated once.
class Worker {
 public:
  // makeSource runs once per Worker, giving each job a source of its own.
  Worker(const RandomSettings& settings, StudySize size, std::span<const EigenKind> kinds,
         const ReferenceSourceMaker& makeSource)
      : settings_(settings),
        size_(size),
        kinds_(kinds),
        source_(makeSource()),
        reducer_(size.variables),
        eigenvalues_(size.variables) {}

  // Writes the eigenvalues of replication `r`, largest first, for each kind
  // k to out[k].
  ReplicationFlags Run(int r, std::span<double* const> out) {
    // The stream depends on the seed, the size and r alone, so replication r gives the same matrix
    // whichever thread or Worker runs it.
    const std::vector<std::uint32_t> seeds = ReplicationSeeds(settings_.seed, size_, r);
    std::seed_seq sequence(seeds.begin(), seeds.end());
    simulation::MersenneTwister64 stream(sequence);
    simulation::NormalGenerator normal(stream);
    const Eigen::MatrixXd& correlation = source_->Correlation(stream, normal);
    // LastSmoothed is read straight after Correlation, before another call can replace what it
    // reports.
    ReplicationFlags flags{false, source_->LastSmoothed(), false};
    for (std::size_t k = 0; k < kinds_.size(); ++k) {
      const bool components = kinds_[k] == EigenKind::Components;
      if (!components) {
        // Reduce overwrites its argument in place, so the source's matrix is copied for each
        // factor kind and stays intact for any components kind after it.
        reduced_ = correlation;
        // The fallback is forced when subjects do not exceed variables, as for the actual matrix;
        // the OR keeps a fallback seen by an earlier kind.
        flags.fallback = reducer_.Reduce(reduced_, size_.subjects <= size_.variables) || flags.fallback;
        if (settings_.factorDiagonal == FactorDiagonal::Efa && !ReduceWithOneFactor(reduced_)) {
          flags.unconverged = true;
        }
      }
      // Compute gives the eigenvalues ascending and the loop reverses them, so ascending {0.2,
      // 0.8, 2.0} is written as {2.0, 0.8, 0.2}.
      const Eigen::VectorXd& ascending = eigenvalues_.Compute(components ? correlation : reduced_);
      const Eigen::Index v = ascending.size();
      for (Eigen::Index p = 0; p < v; ++p) out[k][p] = ascending[v - 1 - p];
      if (components) {
        // Only component eigenvalues are zeroed past the rank bound, as EigenvaluesForKind treats
        // the actual ones.
        ZeroBeyondRank(std::span<double>(out[k], static_cast<std::size_t>(v)), size_.subjects);
      }
    }
    return flags;
  }

 private:
  // This is held by reference, so the settings must outlive every Worker made from them.
  const RandomSettings& settings_;
  StudySize size_;
  std::span<const EigenKind> kinds_;
  std::unique_ptr<ReferenceSource> source_;
  SmcReducer reducer_;
  Eigen::MatrixXd reduced_;
  simulation::SymmetricEigenvalues eigenvalues_;
};

// Every replication's eigenvalues, replication by replication, per kind.
struct Draws {
  // One vector per kind, laid out as values[k][r * v + p] for position p of replication r, so each
  // replication writes one block of v.
  std::vector<std::vector<double>> values;
  bool singularFallback = false;
  int smoothed = 0;
  int unconverged = 0;
};

Draws Simulate(const RandomSettings& settings, StudySize size, std::span<const EigenKind> kinds,
               const ReferenceSourceMaker& makeSource, const ProgressCallback& progress) {
  const auto v = static_cast<std::size_t>(size.variables);
  Draws draws{std::vector<std::vector<double>>(
                  kinds.size(), std::vector<double>(v * static_cast<std::size_t>(settings.replications))),
              false, 0, 0};
  std::atomic<int> done{0};
  std::atomic<bool> fallback{false};
  std::atomic<int> smoothed{0};
  std::atomic<int> unconverged{0};
  const auto replications = static_cast<std::size_t>(settings.replications);
  // The outer lambda makes one job function, which carries its own Worker and pointer buffer by
  // value and is mutable so Run can reuse them; only a function made with reporting true calls
  // progress.
  simulation::RunJobs(replications, settings.threads, [&](bool reporting) {
    return [&, reporting, worker = Worker(settings, size, kinds, makeSource),
            out = std::vector<double*>(kinds.size())](std::size_t r) mutable {
      // Replications write disjoint blocks of draws.values, so the jobs share it without a lock.
      for (std::size_t k = 0; k < kinds.size(); ++k) out[k] = draws.values[k].data() + r * v;
      const ReplicationFlags flags = worker.Run(static_cast<int>(r), out);
      if (flags.fallback) fallback = true;
      if (flags.smoothed) ++smoothed;
      if (flags.unconverged) ++unconverged;
      // The incremented value, not a later read of done, is what gets reported.
      const int finished = ++done;
      if (reporting && progress) progress(finished, settings.replications);
    };
  });
  // A final call reports the total, whatever the reporting job last passed on.
  if (progress) progress(settings.replications, settings.replications);
  draws.singularFallback = fallback;
  draws.smoothed = smoothed;
  draws.unconverged = unconverged;
  return draws;
}

// Mean, standard error and percentile per position of one kind's draws.
RandomEigenvalues Summarise(const std::vector<double>& values, const RandomSettings& settings,
                            std::size_t v) {
  const int n = settings.replications;
  RandomEigenvalues result{std::vector<double>(v), std::vector<double>(v), std::vector<double>(v), false};
  // One buffer is reused for each position; NearestRankPercentile reorders it, which is why the
  // values are copied out first.
  std::vector<double> column(static_cast<std::size_t>(n));
  for (std::size_t p = 0; p < v; ++p) {
    // Values are added in replication order, so the mean does not depend on the thread count.
    simulation::RunningMean mean;  // in replication order
    for (int r = 0; r < n; ++r) {
      const double value = values[static_cast<std::size_t>(r) * v + p];
      column[static_cast<std::size_t>(r)] = value;
      mean.Add(value);
    }
    result.mean[p] = mean.Mean();
    result.standardError[p] = mean.StandardError();
    result.percentile[p] = NearestRankPercentile(column, settings.percentile);
  }
  return result;
}

std::vector<RandomEigenvalues> Summarised(const RandomSettings& settings, StudySize size,
                                          std::span<const EigenKind> kinds,
                                          const ReferenceSourceMaker& makeSource,
                                          const ProgressCallback& progress) {
  Draws draws = Simulate(settings, size, kinds, makeSource, progress);
  std::vector<RandomEigenvalues> results;
  for (std::size_t k = 0; k < kinds.size(); ++k) {
    results.push_back(Summarise(draws.values[k], settings, static_cast<std::size_t>(size.variables)));
    draws.values[k] = {};  // free each kind's draws once summarised
    // The fallback belongs to factors alone, while the smoothed count goes to every kind, since
    // all kinds come from the same matrices.
    results.back().singularFallback = kinds[k] == EigenKind::Factors && draws.singularFallback;
    results.back().smoothedReplications = draws.smoothed;
    if (kinds[k] == EigenKind::Factors) results.back().unconvergedFits = draws.unconverged;
  }
  return results;
}

}  // namespace

std::vector<std::uint32_t> ReplicationSeeds(std::uint64_t seed, StudySize size, int replication) {
  std::vector<std::uint32_t> words = simulation::StreamSeeds(seed, size);
  // The replication index is the last word, after the words of the seed and size.
  words.push_back(static_cast<std::uint32_t>(replication));
  return words;
}

std::vector<RandomEigenvalues> SimulateRandomEigenvalues(const RandomSettings& settings, StudySize size,
                                                         std::span<const EigenKind> kinds,
                                                         const ProgressCallback& progress) {
  CheckArguments(settings, size, kinds);
  // Other reference data need the study's columns and the overload that takes them.
  if (settings.reference != ReferenceData::Normal || IsOrdinal(settings.correlation)) {
    throw std::invalid_argument("these reference data are drawn from the study's own columns");
  }
  return Summarised(
      settings, size, kinds, [&] { return std::make_unique<NormalSource>(settings.method, size); }, progress);
}

std::vector<RandomEigenvalues> SimulateRandomEigenvalues(const RandomSettings& settings, StudySize size,
                                                         std::span<const EigenKind> kinds,
                                                         const StudyColumns& columns,
                                                         const ProgressCallback& progress) {
  CheckArguments(settings, size, kinds);
  // Normal reference data with Pearson correlations ignore the columns and go the column-free way.
  if (settings.reference == ReferenceData::Normal && !IsOrdinal(settings.correlation)) {
    return SimulateRandomEigenvalues(settings, size, kinds, progress);
  }
  return Summarised(settings, size, kinds, DataReferenceSources(settings, size, columns), progress);
}

RandomEigenvalues SimulateRandomEigenvalues(const RandomSettings& settings, StudySize size,
                                            const ProgressCallback& progress) {
  const EigenKind kind = settings.kind;
  // The single kind is wrapped in a one-element span, so front() is its only result.
  return SimulateRandomEigenvalues(settings, size, std::span<const EigenKind>(&kind, 1), progress).front();
}

}  // namespace velmora::analysis
