// Speed of velmora-cli simulate: the random eigenvalues of one study size
// with their means, standard errors and percentiles. The rows side by side
// give the ratios: the drawn cross-products (Wishart) against the drawn data,
// 250,000 subjects against 2,500, both kinds against one, 10,000
// replications against 1,000.
#include <benchmark/benchmark.h>

#include <vector>

#include "analysis/parallel/random_eigenvalues.h"

namespace {

using velmora::analysis::EigenKind;
using velmora::analysis::ReferenceMethod;

// state.range: variables, subjects, replications, threads, kinds (0
// components, 1 factors, 2 both), method (0 wishart, 1 data).
void BM_SimulateRandomEigenvalues(benchmark::State& state) {
  velmora::analysis::RandomSettings settings;
  settings.seed = 20261213;
  settings.replications = static_cast<int>(state.range(2));
  settings.threads = static_cast<int>(state.range(3));
  settings.method = state.range(5) == 0 ? ReferenceMethod::Wishart : ReferenceMethod::Data;
  const std::vector<EigenKind> kinds = state.range(4) == 0 ? std::vector{EigenKind::Components}
                                       : state.range(4) == 1
                                           ? std::vector{EigenKind::Factors}
                                           : std::vector{EigenKind::Components, EigenKind::Factors};
  const velmora::analysis::StudySize size{static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
  for (auto _ : state) {
    benchmark::DoNotOptimize(velmora::analysis::SimulateRandomEigenvalues(settings, size, kinds));
  }
  state.counters["replications/s"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * settings.replications, benchmark::Counter::kIsRate);
}
// The size compared with numpy in compare_with_numpy.sh: 100 variables, 2,500 subjects, 1,000 replications.
BENCHMARK(BM_SimulateRandomEigenvalues)
    ->ArgNames({"V", "N", "R", "threads", "kinds", "data"})
    ->Args({100, 2500, 1000, 2, 0, 0})
    ->Args({100, 2500, 1000, 2, 0, 1})
    ->Args({100, 250000, 1000, 2, 0, 0})
    ->Args({100, 2500, 1000, 2, 2, 0})
    ->Args({100, 2500, 1000, 1, 0, 0})
    ->Args({100, 2500, 10000, 2, 0, 0})
    ->Args({20, 500, 1000, 2, 2, 0})
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
