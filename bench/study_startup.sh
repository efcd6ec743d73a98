#!/usr/bin/env bash
# Velmora Study's start-up and memory, side by side in one run with the
# programs it is measured against, on Qt's offscreen platform (Linux):
#   (a) start to the empty window shown, beside velmora's start to its first
#       (About) window (the watcher build velmora_startup_probe);
#   (b) start with psych's bfi as .sav (2,800 x 28) to the answer shown,
#       beside velmora-cli compare on the same file and settings, start to exit;
#   (c) the peak resident memory of (b), beside velmora-cli compare's;
#   (d) the re-run after a variable is left out (bfi's 25 items, 1,000
#       replications, Pearson): from the untick to the new answer on screen,
#       beside velmora-cli compare on the 24 items left, start to exit.
# The runs alternate, so that the machine's load falls on both columns alike.
#
# Velmora Study quits by itself when VELMORA_STUDY_EXIT_AFTER says so:
# "window" once its window has been shown, "answer" once the first answer is
# on screen, "rerun" once the answer after its last variable is unticked is
# (writing "rerun <ms>"). Its times run from start to exit, so they include its shutdown.
# bfi has missing values, so both programs are given the choice
# (--missing pairwise); the window gets a settings folder of its own, empty,
# so that nothing remembered changes what it does (nor is it remembered).
#
# bfi.sav is written once, into <build>/bench-study/, by R with psych and
# haven (Debian: r-base-core, r-cran-psych, r-cran-haven; installed when
# missing and run as root). Needs GNU time.
#   bench/study_startup.sh [runs]     (default 10 runs; medians, with min and max)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${VELMORA_BUILD_DIR:-build}
runs=${1:-10}
[ -x /usr/bin/time ] || { echo "GNU time is needed: apt-get install time" >&2; exit 1; }

out=$build_dir/bench-study
mkdir -p "$out"
data=$out/bfi.sav
items=$out/bfi-items.sav
if [ ! -s "$data" ] || [ ! -s "$items" ]; then
  . bench/r_packages.sh
  RequireRPackages psych:r-cran-psych haven:r-cran-haven
  Rscript -e 'a <- commandArgs(TRUE); haven::write_sav(psych::bfi, a[1]); haven::write_sav(psych::bfi[1:25], a[2])' \
    "$data" "$items"
fi

targets=(velmora_cli velmora_startup_probe)
study_built=false
if cmake --build "$build_dir" --target help | grep -w velmora_study >/dev/null; then
  targets+=(velmora_study)
  study_built=true
fi
cmake --build "$build_dir" --target "${targets[@]}" >/dev/null
cli=$build_dir/velmora-cli
study=$build_dir/velmora-study
probe=$build_dir/velmora_startup_probe
export QT_QPA_PLATFORM=offscreen

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# run <name> <command...>: one run, start to exit; appends "<ms> <peak KB>"
# to $work/<name>.
run() {
  local name=$1 start end
  shift
  start=$(date +%s%N)
  local status=0
  timeout 60 /usr/bin/time -f %M -o "$work/time" "$@" >"$work/out" 2>"$work/err" || status=$?
  end=$(date +%s%N)
  if [ "$status" -ne 0 ]; then
    cat "$work/err" >&2
    [ "$status" -eq 124 ] && echo "still running after 60 s (does it quit when VELMORA_STUDY_EXIT_AFTER asks?)" >&2
    echo "failed: $*" >&2
    exit 1
  fi
  echo "$(((end - start) / 1000)) $(tail -n 1 "$work/time")" | awk '{ printf "%.1f %d\n", $1 / 1000, $2 }' >>"$work/$name"
}

# The watcher writes "shown <seconds since the epoch>" when the first window
# is shown; it then goes on to a report, which is not timed here.
run_probe() {
  local start shown
  start=$(date +%s.%N)
  timeout 60 "$probe" >"$work/out" 2>"$work/err" || { cat "$work/err" >&2; exit 1; }
  shown=$(sed -n 's/^shown //p' "$work/out")
  awk -v s="$start" -v w="$shown" 'BEGIN { printf "%.1f 0\n", (w - s) * 1000 }' >>"$work/probe"
}

run_study() {
  rm -rf "$work/config"
  XDG_CONFIG_HOME=$work/config VELMORA_STUDY_EXIT_AFTER=$1 run "study-$1" "$study" "${@:2}"
}

# The re-run's own time, as the program measures it: "<ms> 0" to $work/rerun.
run_rerun() {
  run_study rerun --missing pairwise "$items"
  sed -n 's/^rerun \([0-9]*\)$/\1 0/p' "$work/out" >>"$work/rerun"
}

for ((i = 0; i < runs; i++)); do
  if $study_built; then
    run_study window
    run_study answer --missing pairwise "$data"
    run_rerun
  fi
  run_probe
  run cli "$cli" compare --data "$data" --missing pairwise
  run cli-items "$cli" compare --data "$items" --missing pairwise --exclude O5
done

# summary <name> <column: 1 ms, 2 KB>: "median (min-max)"
summary() {
  sort -n -k "$2" "$work/$1" | awk -v c="$2" '
    { v[NR] = $c }
    END {
      if (c == 1) printf "%.0f ms (%.0f-%.0f)", v[int((NR + 1) / 2)], v[1], v[NR]
      else printf "%.1f MiB (%.1f-%.1f)", v[int((NR + 1) / 2)] / 1024, v[1] / 1024, v[NR] / 1024
    }'
}
study_row() {
  if $study_built; then summary "$1" "$2"; else echo "not built"; fi
}

echo "$runs runs each, offscreen, $(nproc) cores, load $(cut -d ' ' -f 1-3 /proc/loadavg); medians (min-max)"
printf '%-40s %-24s %s\n' "" "velmora-study" "side by side"
printf '%-40s %-24s %s\n' "(a) start to the empty window" "$(study_row study-window 1)" \
  "velmora, start to its first window: $(summary probe 1)"
printf '%-40s %-24s %s\n' "(b) start with bfi.sav to the answer" "$(study_row study-answer 1)" \
  "velmora-cli compare, start to exit: $(summary cli 1)"
printf '%-40s %-24s %s\n' "(c) peak memory with bfi open" "$(study_row study-answer 2)" \
  "velmora-cli compare: $(summary cli 2)"
printf '%-40s %-24s %s\n' "(d) re-run after leaving a variable out" "$(study_row rerun 1)" \
  "velmora-cli compare on the 24 items left, start to exit: $(summary cli-items 1)"
echo "goals: (a) under 300 ms, (b) under 1 s, (c) under 80 MB (76.3 MiB), (d) under 150 ms"
$study_built || echo "velmora-study: $build_dir has no target velmora_study"
