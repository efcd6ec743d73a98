#!/usr/bin/env bash
# Installs what building and running need, builds the two programs (not the
# tests), and starts Velmora Analysis; velmora-cli where the windows are
# configured off (VELMORA_BUILD_GUI=OFF).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh run
build_dir=${VELMORA_BUILD_DIR:-build}
if grep -q '^VELMORA_BUILD_GUI:BOOL=OFF$' "$build_dir/CMakeCache.txt" 2>/dev/null; then
  bash scripts/build.sh velmora_cli
  exec "$build_dir/velmora-cli" "${@:---help}"
fi
bash scripts/build.sh velmora velmora_cli
exec "$build_dir/velmora"
