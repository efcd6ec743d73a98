#include <benchmark/benchmark.h>

#include "calculate.h"
#include "recording_host.h"

// One whole Calculate of the largest interpolated report (100 variables,
// 2,499 subjects: 100 rows, 800 table reads) against the recording host.

namespace {

// cppcheck-suppress constParameter ; the benchmark loop needs the state non-const
void runCalculate(benchmark::State& state, velmora::EntryReader read) {
  RecordingHost warmUp("100", "2499");
  velmora::Calculate(warmUp, read);  // the tables are parsed before timing
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the benchmark loop
    RecordingHost host("100", "2499");
    velmora::Calculate(host, read);
    benchmark::DoNotOptimize(host.output.text().data());
  }
}

// Entries kept as numbers after one parse of each table.
void BM_CalculateKeptEntries(benchmark::State& state) { runCalculate(state, velmora::TableEntry); }

// Every entry read afresh: the whole text scanned for the line's CR.
void BM_CalculateLiteralReads(benchmark::State& state) { runCalculate(state, velmora::LiteralTableEntry); }

}  // namespace

BENCHMARK(BM_CalculateKeptEntries)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CalculateLiteralReads)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
