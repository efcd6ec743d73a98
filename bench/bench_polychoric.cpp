// Speed of the polychoric correlation matrix: one Estimate call as each
// replication of a parallel analysis makes it, on questionnaire-sized data
// (25 six-category items, 2,800 subjects), on one thread and on two. The
// counters give the score evaluations per matrix; the tetrachoric row and
// the Pearson matrix of the same data are the yardsticks beside it.
#include <benchmark/benchmark.h>

#include <Eigen/Core>

#include <cmath>
#include <span>
#include <vector>

#include "analysis/ordinal/polychoric.h"
#include "analysis/simulation/mersenne_twister.h"
#include "analysis/simulation/normal_generator.h"

namespace {

using velmora::ordinal::PolychoricEstimator;

// Items of five correlated factors (loadings 0.45 to 0.75), cut into
// `categories` categories at uneven thresholds.
std::vector<std::vector<std::uint8_t>> QuestionnaireItems(int items, int subjects, int categories) {
  velmora::simulation::MersenneTwister64 bits(20261213);
  velmora::simulation::NormalGenerator normal(bits);
  std::vector<double> thresholds;
  for (int c = 1; c < categories; ++c) thresholds.push_back(-1.6 + 2.9 * c / categories);
  std::vector<std::vector<std::uint8_t>> columns(static_cast<std::size_t>(items));
  std::vector<double> factors(5);
  for (int s = 0; s < subjects; ++s) {
    const double general = normal();
    for (double& f : factors) f = 0.4 * general + std::sqrt(1 - 0.16) * normal();
    for (int i = 0; i < items; ++i) {
      const double loading = 0.45 + 0.3 * (i % 5) / 4.0;
      const double value = loading * factors[static_cast<std::size_t>(i / 5 % 5)] +
                           std::sqrt(1 - loading * loading) * normal();
      std::uint8_t category = 0;
      for (const double t : thresholds) category += value > t ? 1 : 0;
      columns[static_cast<std::size_t>(i)].push_back(category);
    }
  }
  return columns;
}

// state.range: items, subjects, categories, threads.
void BM_PolychoricMatrix(benchmark::State& state) {
  const auto columns = QuestionnaireItems(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                                          static_cast<int>(state.range(2)));
  const std::vector<std::span<const std::uint8_t>> spans(columns.begin(), columns.end());
  PolychoricEstimator estimator(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(estimator.Estimate(spans, static_cast<int>(state.range(3))));
  }
  const auto items = static_cast<double>(state.range(0));
  const double pairs = items * (items - 1) / 2.0;
  state.counters["iterations/pair"] = static_cast<double>(estimator.Iterations()) / pairs;
  state.counters["corrected pairs"] = estimator.CorrectedPairs();
}
BENCHMARK(BM_PolychoricMatrix)
    ->ArgNames({"items", "N", "categories", "threads"})
    ->Args({25, 2800, 6, 1})
    ->Args({25, 2800, 6, 2})
    ->Args({25, 2800, 2, 1})
    ->Args({25, 2800, 10, 1})
    ->Unit(benchmark::kMillisecond);

// The Pearson correlation matrix of the same items, by Eigen.
void BM_PearsonMatrix(benchmark::State& state) {
  const auto columns = QuestionnaireItems(25, 2800, 6);
  Eigen::MatrixXd data(2800, 25);
  for (Eigen::Index i = 0; i < 25; ++i) {
    for (Eigen::Index s = 0; s < 2800; ++s)
      data(s, i) = columns[static_cast<std::size_t>(i)][static_cast<std::size_t>(s)];
  }
  for (auto _ : state) {
    const Eigen::MatrixXd centred = data.rowwise() - data.colwise().mean();
    Eigen::MatrixXd cross = centred.transpose() * centred;
    const Eigen::VectorXd scale = cross.diagonal().cwiseSqrt().cwiseInverse();
    cross = scale.asDiagonal() * cross * scale.asDiagonal();
    benchmark::DoNotOptimize(cross.data());
  }
}
BENCHMARK(BM_PearsonMatrix)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
