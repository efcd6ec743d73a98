#!/usr/bin/env bash
# Configures and builds the project in ./build (or $VELMORA_BUILD_DIR): the
# targets given as arguments, or everything (tests and benchmarks included).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${VELMORA_BUILD_DIR:-build}
targets=()
[ $# -gt 0 ] && targets=(--target "$@")
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build_dir" --parallel "$(nproc 2>/dev/null || echo 2)" "${targets[@]}"
