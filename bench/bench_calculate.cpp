#include <benchmark/benchmark.h>

#include "engine/calculate.h"
#include "tests/support/literal_table.h"

// One whole Calculate of the largest interpolated report (100 variables,
// 2,499 subjects: 100 rows, 800 table reads), as the window runs it.

namespace {

// cppcheck-suppress constParameter ; the benchmark loop needs the state non-const
void runCalculate(benchmark::State& state, velmora::EntryReader read) {
  velmora::WindowState window;
  window.activate();
  const velmora::DateTexts now{"12/13/2026", "2:05:06 PM"};
  velmora::Calculate(window, "100", "2499", now, read);  // the tables are parsed before timing
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the benchmark loop
    const velmora::CalculateOutcome outcome = velmora::Calculate(window, "100", "2499", now, read);
    benchmark::DoNotOptimize(outcome.report->data());
  }
}

// Entries kept as numbers after one parse of each table.
void BM_CalculateKeptEntries(benchmark::State& state) {
  runCalculate(state, velmora::TableEntry);
}

// Every entry read afresh: the whole text scanned for the line's CR.
void BM_CalculateLiteralReads(benchmark::State& state) {
  runCalculate(state, LiteralTableEntry);
}

}  // namespace

BENCHMARK(BM_CalculateKeptEntries)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CalculateLiteralReads)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
