#!/usr/bin/env bash
# Installs what is missing, builds, and starts Velmora Analysis.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
build_dir=${VELMORA_BUILD_DIR:-build}
if [ -x "$build_dir/velmora" ]; then
  exec "$build_dir/velmora"
fi
exec "$build_dir/velmora-cli" "${@:---help}"
