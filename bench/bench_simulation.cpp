// Speed of the Monte Carlo simulation behind the reference tables.
#include <benchmark/benchmark.h>

#include <Eigen/Dense>
#include <vector>

#include "analysis/simulation/cross_product.h"
#include "analysis/simulation/normal_generator.h"
#include "tools/generator/grid_simulation.h"

namespace {

using namespace velmora::generator;
using namespace velmora::simulation;

// Replications per second at one study size (state.range: variables, subjects).
void BM_Replications(benchmark::State& state) {
  const StudySize size{static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
  const int replications = 20;
  for (auto _ : state) {
    benchmark::DoNotOptimize(SimulateStudy({kDefaultSeed, replications}, size));
  }
  state.counters["replications/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * replications, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Replications)
    ->Args({100, 2500})
    ->Args({100, 100})
    ->Args({50, 500})
    ->Unit(benchmark::kMillisecond);

// The whole grid of the tables on two threads, with 1/20 of the
// replications: the full run takes about 20 times as long.
void BM_WholeGridReduced(benchmark::State& state) {
  const std::vector<StudySize> grid = ReferenceGrid();
  for (auto _ : state) {
    benchmark::DoNotOptimize(SimulateStudies({kDefaultSeed, 50}, grid, 2));
  }
  // An inverted rate is seconds per unit: one unit per 1/20 of a run.
  state.counters["full grid s (x20)"] =
      benchmark::Counter(static_cast<double>(state.iterations()) / 20.0,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WholeGridReduced)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// The three parts of one replication at 100 variables and 2,500 subjects.
void BM_NormalVariates(benchmark::State& state) {
  MersenneTwister64 bits(1ULL);
  NormalGenerator normal(bits);
  std::vector<double> values(250000);
  for (auto _ : state) {
    normal.Fill(values);
    benchmark::DoNotOptimize(values.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}
BENCHMARK(BM_NormalVariates)->Unit(benchmark::kMillisecond);

void BM_CrossProducts(benchmark::State& state) {
  CrossProductAccumulator products(100);
  MersenneTwister64 bits(2ULL);
  NormalGenerator normal(bits);
  std::vector<double> batch(32 * products.Width(), 0.0);
  normal.Fill(batch);
  for (auto _ : state) {
    products.Reset();
    for (int first = 0; first < 2500; first += 32) products.AddRows(batch.data(), 32);
    benchmark::DoNotOptimize(products.Sums().data());
  }
}
BENCHMARK(BM_CrossProducts)->Unit(benchmark::kMillisecond);

void BM_Eigenvalues(benchmark::State& state) {
  const auto v = static_cast<Eigen::Index>(state.range(0));
  const Eigen::MatrixXd data = Eigen::MatrixXd::Random(4 * v, v);
  const Eigen::MatrixXd product = data.transpose() * data;
  Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> solver(v);
  for (auto _ : state) {
    solver.compute(product, Eigen::EigenvaluesOnly);
    benchmark::DoNotOptimize(solver.eigenvalues().data());
  }
}
BENCHMARK(BM_Eigenvalues)->Arg(100)->Arg(50)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
