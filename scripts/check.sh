#!/usr/bin/env bash
# The quality gates that follow the tests (continuous integration runs this
# after scripts/test.sh):
#   1. scripts/sanitize.sh  the tests again under AddressSanitizer and
#                           UndefinedBehaviorSanitizer (all but "slow");
#   2. scripts/fuzz.sh      each libFuzzer target for $VELMORA_FUZZ_SECONDS (60);
#   3. scripts/lint.sh      clang-tidy and cppcheck on our sources.
# Each stage's time is printed at the end; the first failing stage fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh check

times=()
trap 'printf "%s\n" "${times[@]}"' EXIT
stage() {
  local start=$SECONDS
  echo "=== $1"
  local status=0
  bash "scripts/$1.sh" || status=$?
  times+=("$1: $((SECONDS - start)) s")
  return "$status"
}
stage sanitize
stage fuzz
stage lint
