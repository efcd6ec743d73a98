#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with Clang in ./build-fuzz (or
# $VELMORA_FUZZ_BUILD_DIR) and runs each for $VELMORA_FUZZ_SECONDS seconds
# (default 60), all at once, starting from the seeds in fuzz/corpus/.
# Fails on any crash, leak, sanitizer report, time-out or broken property;
# the input that caused it is kept as build-fuzz/<target>-crash-* and so on.
# The inputs found on the way are kept in build-fuzz/corpus/, not committed.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${VELMORA_FUZZ_BUILD_DIR:-build-fuzz}
seconds=${VELMORA_FUZZ_SECONDS:-60}
targets=(fuzz_calculate fuzz_cli fuzz_report_forms fuzz_statistical_file fuzz_text_table fuzz_correlation_file fuzz_study_fields
  fuzz_xlsx_sheet fuzz_ods_sheet fuzz_gzip_text)

cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DVELMORA_BUILD_FUZZERS=ON -DVELMORA_BUILD_GUI=OFF -DVELMORA_BUILD_TESTS=OFF \
  -DVELMORA_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build_dir" --parallel "$(nproc 2>/dev/null || echo 2)" --target "${targets[@]}"

for symbolizer in llvm-symbolizer llvm-symbolizer-14; do
  if command -v "$symbolizer" >/dev/null; then
    export ASAN_SYMBOLIZER_PATH=$(command -v "$symbolizer")
    break
  fi
done
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The leaks of third-party libraries that tools/lsan.supp names.
export LSAN_OPTIONS=suppressions=$PWD/tools/lsan.supp:print_suppressions=0

run() {
  local target=$1 seeds=fuzz/corpus/${1#fuzz_}
  mkdir -p "$build_dir/corpus/$target"
  "$build_dir/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build_dir/$target-" "$build_dir/corpus/$target" "$seeds" >"$build_dir/$target.log" 2>&1
}

pids=()
for target in "${targets[@]}"; do
  run "$target" &
  pids+=($!)
done
failed=0
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  if wait "${pids[$i]}"; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build_dir/$target.log")
    echo "$target: ${runs:-?} executions in ${seconds} s, no failure"
  else
    echo "$target FAILED; end of $build_dir/$target.log:" >&2
    tail -n 60 "$build_dir/$target.log" >&2
    failed=1
  fi
done
exit "$failed"
