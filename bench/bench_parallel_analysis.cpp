// Speed of velmora-cli simulate: the random eigenvalues of one study size
// with their means, standard errors and percentiles.
#include <benchmark/benchmark.h>

#include "analysis/random_eigenvalues.h"

namespace {

using velmora::analysis::EigenKind;

// state.range: variables, subjects, replications, threads, kind (0 components, 1 factors).
void BM_SimulateRandomEigenvalues(benchmark::State& state) {
  velmora::analysis::RandomSettings settings;
  settings.seed = 20261213;
  settings.replications = static_cast<int>(state.range(2));
  settings.threads = static_cast<int>(state.range(3));
  settings.kind = state.range(4) == 0 ? EigenKind::Components : EigenKind::Factors;
  const velmora::analysis::StudySize size{static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
  for (auto _ : state) {
    benchmark::DoNotOptimize(velmora::analysis::SimulateRandomEigenvalues(settings, size));
  }
  state.counters["replications/s"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * settings.replications, benchmark::Counter::kIsRate);
}
// The size compared with numpy in compare_with_numpy.sh: 100 variables, 2,500 subjects, 1,000 replications.
BENCHMARK(BM_SimulateRandomEigenvalues)
    ->ArgNames({"V", "N", "R", "threads", "factors"})
    ->Args({100, 2500, 1000, 2, 0})
    ->Args({100, 2500, 1000, 1, 0})
    ->Args({100, 2500, 1000, 2, 1})
    ->Args({20, 500, 1000, 2, 0})
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
