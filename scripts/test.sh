#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
# VELMORA_QUICK=1 skips the slow tests (the full regeneration of the tables).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh test
bash scripts/build.sh
build_dir=${VELMORA_BUILD_DIR:-build}
ctest_args=(--test-dir "$build_dir" --output-on-failure --parallel 2)
if [ "${VELMORA_QUICK:-0}" = 1 ]; then
  ctest_args+=(--label-exclude slow)
fi
ctest "${ctest_args[@]}"
