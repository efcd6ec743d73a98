#!/usr/bin/env bash
# Builds everything again with AddressSanitizer and UndefinedBehaviorSanitizer
# in ./build-asan (or $VELMORA_ASAN_BUILD_DIR) and runs the tests there, GUI
# tests included (offscreen). Any sanitizer report or leak fails the run.
# The tests labelled "slow" are left out: they run in the normal pass.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${VELMORA_ASAN_BUILD_DIR:-build-asan}
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_SANITIZE=ON \
  -DVELMORA_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build_dir" --parallel "$(nproc 2>/dev/null || echo 2)"

# Leaks of the toolkit's own libraries are suppressed in tools/lsan.supp, and
# reports raised inside third-party libraries in tools/asan.supp; leaks and
# errors in our code are not.
export ASAN_OPTIONS=suppressions=$PWD/tools/asan.supp:detect_leaks=1:fast_unwind_on_malloc=0:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1
export LSAN_OPTIONS=suppressions=$PWD/tools/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$build_dir" --output-on-failure --parallel 2 --label-exclude slow
