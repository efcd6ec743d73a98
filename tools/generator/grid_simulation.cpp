/*
 * Runs the Monte Carlo study behind the reference tables. For each study size it draws replicated
 * normal data sets from a stream that depends only on the master seed and the size, takes each
 * correlation matrix's eigenvalues and keeps running means per position. SimulateStudies validates
 * every size before any work starts, then hands the sizes to worker threads from most to least
 * costly, each result going to its own slot. ReferenceGrid lists the sizes, in the order
 * AssembleTables expects.
 */
#include "tools/generator/grid_simulation.h"

#include <algorithm>
#include <random>
#include <stdexcept>

#include "analysis/simulation/monte_carlo.h"
#include "analysis/simulation/normal_generator.h"
#include "analysis/simulation/replicator.h"
#include "engine/reference_tables.h"

namespace velmora::generator {
namespace {

using simulation::MersenneTwister64;
using simulation::NormalGenerator;
using simulation::Replicator;
using simulation::RunJobs;
using simulation::RunningMean;
using simulation::StreamSeeds;
using simulation::StudySize;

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
  // Only the ordering of costs matters; v = 10 with 100 subjects costs 10 * 100 * 18 + 4 * 1000 =
  // 22000.
  const double v = size.variables;
  return v * size.subjects * (v + 8.0) + 4.0 * v * v * v;
}

}  // namespace

MersenneTwister64 StudyStream(std::uint64_t masterSeed, StudySize size) {
  const std::vector<std::uint32_t> words = StreamSeeds(masterSeed, size);
  // The seed words come from StreamSeeds for this master seed and size alone, so the stream never
  // depends on which other sizes run or on which thread runs this one.
  std::seed_seq seeds(words.begin(), words.end());
  return MersenneTwister64(seeds);
}

EigenvalueEstimates SimulateStudy(const SimulationSettings& settings, StudySize size) {
  CheckArguments(settings, size);
  MersenneTwister64 stream = StudyStream(settings.masterSeed, size);
  // Every replication draws from this one stream in turn, so the results repeat only when
  // replications run in this order with these settings.
  NormalGenerator normal(stream);
  Replicator replicator(size);
  // Eigen's solver, which the tables were made with (the command line's
  // faster one gives other last bits).
  Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> solver(size.variables);
  const auto v = static_cast<std::size_t>(size.variables);
  std::vector<RunningMean> means(v);
  for (int r = 1; r <= settings.replications; ++r) {
    // EigenvaluesOnly skips the eigenvectors, which the estimates do not use.
    solver.compute(replicator.Correlation(normal), Eigen::EigenvaluesOnly);
    const Eigen::VectorXd& ascending = solver.eigenvalues();
    // Eigen returns eigenvalues in ascending order; reading index v - 1 - p makes position 0 the
    // largest.
    for (std::size_t p = 0; p < v; ++p) means[p].Add(ascending[static_cast<Eigen::Index>(v - 1 - p)]);
  }
  EigenvalueEstimates estimates{size, std::vector<double>(v), std::vector<double>(v)};
  for (std::size_t p = 0; p < v; ++p) {
    estimates.mean[p] = means[p].Mean();
    estimates.standardError[p] = means[p].StandardError();
  }
  return estimates;
}

std::vector<EigenvalueEstimates> SimulateStudies(const SimulationSettings& settings,
                                                 std::span<const StudySize> sizes, int threads) {
  for (const StudySize& size : sizes) CheckArguments(settings, size);
  std::vector<std::size_t> order(sizes.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Most costly sizes first; stable_sort keeps equal-cost sizes in grid order, so the job order
  // itself is repeatable.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return Cost(sizes[a]) > Cost(sizes[b]); });

  std::vector<EigenvalueEstimates> results(sizes.size());
  // Job k writes only results[order[k]], a slot no other job touches, so the jobs need no lock
  // between them.
  RunJobs(order.size(), threads, [&](bool) {
    return [&](std::size_t k) { results[order[k]] = SimulateStudy(settings, sizes[order[k]]); };
  });
  return results;
}

// Variables levels form the outer loop, so grid index g falls in subjects column g %
// kSubjectsLevels.size(), as AssembleTables assumes.
std::vector<StudySize> ReferenceGrid() {
  std::vector<StudySize> grid;
  for (const int variables : kVariablesLevels) {
    for (const int subjects : kSubjectsLevels) grid.push_back({variables, subjects});
  }
  return grid;
}

}  // namespace velmora::generator
