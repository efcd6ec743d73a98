#!/usr/bin/env bash
# Start-up figures of the velmora program on Qt's offscreen platform (Linux):
# the time from process start to the first (About) window shown, and the peak
# resident memory of a run that then opens the main window and calculates a
# 100-variable report. Uses the watcher build of the program
# (velmora_startup_probe, bench/startup_probe.cpp) and GNU time.
#   bench/startup.sh [runs]     (default 10 runs; the median is reported)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${VELMORA_BUILD_DIR:-build}
runs=${1:-10}
probe=$build_dir/velmora_startup_probe
[ -x /usr/bin/time ] || { echo "GNU time is needed: apt-get install time" >&2; exit 1; }
cmake --build "$build_dir" --target velmora_startup_probe >/dev/null
export QT_QPA_PLATFORM=offscreen

results=$(mktemp)
trap 'rm -f "$results" "$results".*' EXIT
for ((i = 0; i < runs; i++)); do
  start=$(date +%s.%N)
  if ! /usr/bin/time -v -o "$results.time" "$probe" >"$results.out" 2>"$results.err"; then
    cat "$results.err" >&2
    exit 1
  fi
  shown=$(sed -n 's/^shown //p' "$results.out")
  lines=$(sed -n 's/^report //p' "$results.out")
  rss=$(sed -n 's/^[[:space:]]*Maximum resident set size (kbytes): //p' "$results.time")
  awk -v s="$start" -v w="$shown" -v r="$rss" -v l="$lines" \
    'BEGIN { printf "%.1f %d %d\n", (w - s) * 1000, r, l }' >>"$results"
done
sort -n "$results" | awk -v n="$runs" '
  { ms[NR] = $1; if ($2 > rss) rss = $2; lines = $3 }
  END {
    printf "start to About window shown: median %.1f ms (min %.1f, max %.1f, %d runs)\n", ms[int((n + 1) / 2)], ms[1], ms[n], n
    printf "peak RSS with the main window and the 100-variable report (%d lines): %.1f MiB\n", lines, rss / 1024
  }'
