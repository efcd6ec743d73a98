#!/usr/bin/env bash
# Polychoric and tetrachoric parallel analysis against R's psych, side by
# side in one run on psych's bfi questionnaire (25 six-point items A1..O5,
# 2,800 rows, 508 missing cells):
#
#   1. agreement: the largest absolute difference, over all pairs, between
#      velmora's polychoric correlation matrix and psych's polychoric() with
#      its defaults (global thresholds, correct = 0.5, pairwise complete
#      rows); the same for tetrachoric correlations of a dichotomised copy
#      (1 where an item is above 3). Goal: 1e-3 at most. Also printed: the
#      same over the pairs whose table has no empty cell, since the two
#      programs may treat empty cells differently.
#   2. speed: the whole parallel analysis at R replications (default 1,000),
#      psych's fa.parallel(cor = "poly", n.iter = R, fa = "both") against
#      velmora-cli compare --reference resample --correlation-type
#      polychoric --kind both, both on every core (psych forks one worker
#      per core through mclapply, velmora runs one thread per core). Goal:
#      velmora at least 20 times faster. Wall time is the figure for an idle
#      machine; processor time (user + system, psych's forked workers
#      included) is the fairer one on a busy machine.
#
# What each does per replication: psych resamples every item with
# replacement and takes the polychoric matrix of the resampled data (the
# bulk of its time), then the eigenvalues of that matrix and of a one-factor
# minres solution; with its default sim = TRUE it also draws normal data of
# the same size and takes their Pearson matrix and its eigenvalues (cheap
# beside the polychoric step). velmora resamples every item with
# replacement and takes the polychoric matrix, its eigenvalues and those of
# the reduced matrix (squared multiple correlations on the diagonal). The
# two count factors differently (psych: eigenvalues after a minres fit;
# velmora: of the reduced matrix), so their numbers of factors are printed
# for the reader, not compared.
#
#   bash bench/compare_with_psych.sh [build-dir] [replications]
#
# R and psych are used only here: this script installs Debian's r-base-core
# and r-cran-psych when they are missing (as root); nothing else needs them.
# The files and the table of figures go to BUILD/bench-psych/ (results.txt).
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../build}" && pwd)"
replications="${2:-1000}"
cli="$build/velmora-cli"
out="$build/bench-psych"
threads="$(nproc)"

if ! [[ "$replications" =~ ^[1-9][0-9]*$ ]]; then
  echo "replications must be a positive whole number, not '$replications'" >&2
  exit 2
fi
if [ ! -x "$cli" ]; then
  echo "$cli not found: build it first (cmake --build $build --target velmora_cli)" >&2
  exit 1
fi

. "$here/r_packages.sh"
RequireRPackages psych:r-cran-psych
psych() { Rscript --vanilla "$here/psych_parallel.R" "$@"; }

# What this build of velmora-cli offers: the correlation matrix on its own
# (correlate) and ordinal correlations with resampled reference data
# (compare). A step it cannot run is named and skipped, not failed.
has_correlate=false
"$cli" correlate --help >/dev/null 2>&1 && has_correlate=true
has_ordinal=false
compare_help="$("$cli" compare --help 2>/dev/null || true)"
[[ "$compare_help" == *--correlation-type* && "$compare_help" == *--reference* ]] && has_ordinal=true

mkdir -p "$out"
results="$out/results.txt"
: >"$results"
say() { echo "$*" | tee -a "$results"; }

# Wall and processor time (user + system of the command and the children it
# waited for) in seconds: "wall cpu". The command's standard output goes to
# the file named first, its standard error to that file with .err added.
timed() {
  local log="$1" TIMEFORMAT='%R %U %S' times
  shift
  times=$( { time "$@" >"$log" 2>"$log.err"; } 2>&1 ) || {
    echo "failed: $* (see $log.err)" >&2
    cat "$log.err" >&2
    exit 1
  }
  awk '{ printf "%.3f %.3f", $1, $2 + $3 }' <<<"$times"
}
wall() { echo "${1% *}"; }
cpu() { echo "${1#* }"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", a / b }'; }
load() { cut -d' ' -f1-3 /proc/loadavg; }
verdict() { awk -v x="$1" -v goal="$2" -v sense="$3" 'BEGIN {
  ok = (sense == "max") ? x <= goal : x >= goal; print ok ? "meets the goal" : "MISSES the goal" }'; }

say "velmora-cli against $(Rscript -e 'cat("psych", format(packageVersion("psych")), "on R", format(getRversion()))')" \
    "on bfi; $threads cores; $(date '+%F %T')"
say "load average at the start: $(load)"

psych export "$out"
data="$out/bfi.csv"
dichotomous="$out/bfi_dichotomous.csv"

# 1. Agreement. psych's matrices are written whatever velmora offers, so the
#    comparison is ready when it arrives.
agreement() {
  local type="$1" items="$2" goal=1e-3 p v line
  p=$(timed "$out/psych_$type.log" psych "$type" "$items" "$out/psych_$type.csv")
  if ! $has_correlate; then
    say "1. $type: psych $(wall "$p") s; this velmora-cli has no correlate command: agreement not measured"
    return
  fi
  v=$(timed "$out/velmora_$type.log" "$cli" correlate --data "$items" --missing pairwise \
        --correlation-type "$type" --output "$out/velmora_$type.csv")
  line=$(psych difference "$out/velmora_$type.csv" "$out/psych_$type.csv" "$items")
  local worst
  worst=$(awk '{ print $1 }' <<<"$line")
  say "1. $type, largest |velmora - psych| over all pairs $(verdict "$worst" "$goal" max) (<= $goal): $line"
  say "   one matrix, whole processes: psych $(wall "$p") s, velmora $(wall "$v") s wall" \
      "($(ratio "$(wall "$p")" "$(wall "$v")") x)"
}
agreement polychoric "$data"
agreement tetrachoric "$dichotomous"

# 2. Speed of the whole parallel analysis, velmora first (psych's run is the
#    long one; the load is printed before each).
if ! $has_ordinal; then
  say "2. this velmora-cli has no --correlation-type/--reference in compare: speed not measured"
  exit 0
fi
say "2. parallel analysis, R = $replications replications, wall (processor) seconds:"
say "   load average before velmora: $(load)"
v=$(timed "$out/velmora_parallel.txt" "$cli" compare --data "$data" --missing pairwise \
      --correlation-type polychoric --reference resample --replications "$replications" \
      --kind both --threads "$threads")
say "   velmora-cli compare: $(wall "$v") ($(cpu "$v"))"
say "   load average before psych: $(load)"
p=$(timed "$out/psych_parallel.txt" psych parallel "$data" "$replications")
say "   psych fa.parallel:   $(wall "$p") ($(cpu "$p")); $(awk -v t="$(wall "$p")" -v r="$replications" \
      'BEGIN { printf "%.2f", t / r }') s per replication"
say "   load average after: $(load)"
speedup=$(ratio "$(wall "$p")" "$(wall "$v")")
say "   velmora is $speedup x faster ($(ratio "$(cpu "$p")" "$(cpu "$v")") x in processor time):" \
    "$(verdict "$speedup" 20 min) (>= 20 x)"
say "   retained, psych: $(awk '/^elapsed/ { printf "%d factors, %d components", $4, $6 }' "$out/psych_parallel.txt")" \
    "(its rule); velmora:"
grep '^Number of .* to retain:' "$out/velmora_parallel.txt" | sed 's/^/     /' | tee -a "$results"
echo "figures written to $results"
