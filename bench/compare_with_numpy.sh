#!/usr/bin/env bash
# The speed goals of `velmora-cli simulate`, measured side by side in one run
# as ratios (absolute times depend on the machine and its load):
#
#   1. 100 variables x 2,500 subjects x 1,000 replications against the same
#      computation in numpy with OpenBLAS (numpy_simulate.py), on all cores;
#      also the literal data method (--method data) for comparison;
#   2. 250,000 subjects against 2,500 (the drawn cross-products cost the
#      same for any number of subjects);
#   3. 10,000 replications at 100 x 2,500;
#   4. 1,000 variables x 1,000,000 subjects, timed on a few replications and
#      scaled to 1,000;
#   5. the eigenvalue step alone against LAPACK (bench/bench_eigenvalues.cpp).
#
#   bash bench/compare_with_numpy.sh [build-dir] [replications for goal 4]
#
# numpy and OpenBLAS are used only here: this script installs Debian's
# python3-numpy and libopenblas0-pthread when they are missing (as root);
# nothing else needs them. OpenBLAS then serves as the system's BLAS and
# LAPACK (the alternatives system prefers it to the reference ones).
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../build}"
large_replications="${2:-20}"
python=/usr/bin/python3  # Debian's interpreter, the one python3-numpy installs into
cli="$build/velmora-cli"
threads="$(nproc)"

missing=()
"$python" -c 'import numpy' 2>/dev/null || missing+=(python3-numpy)
dpkg -s libopenblas0-pthread >/dev/null 2>&1 || missing+=(libopenblas0-pthread)
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "missing: ${missing[*]}: run 'apt-get install ${missing[*]}' as root" >&2
    exit 1
  fi
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# Wall and processor time (user + system) in seconds of one command, its
# output discarded: "wall cpu". The wall-time ratios hold on an idle machine;
# the processor-time ratios are the fairer ones on a busy one.
seconds() {
  local TIMEFORMAT='%R %U %S' times
  times=$( { time "$@" >/dev/null 2>&1; } 2>&1 )
  awk '{ printf "%.3f %.3f", $1, $2 + $3 }' <<<"$times"
}
simulate() {
  seconds "$cli" simulate --variables "$1" --subjects "$2" --replications "$3" --threads "$threads" --csv "${@:4}"
}
wall() { echo "${1% *}"; }
cpu() { echo "${1#* }"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", a / b }'; }

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg); $threads threads; BLAS: $(readlink -f /usr/lib/x86_64-linux-gnu/libblas.so.3)"

numpy=$(seconds "$python" "$here/numpy_simulate.py" 100 2500 1000)
wishart=$(simulate 100 2500 1000 --kind components)
both=$(simulate 100 2500 1000)
data=$(simulate 100 2500 1000 --kind components --method data)
echo "1. V=100 N=2,500 R=1,000, wall (processor) seconds: numpy $(wall "$numpy") ($(cpu "$numpy"));" \
     "velmora components $(wall "$wishart") ($(cpu "$wishart")): $(ratio "$(wall "$numpy")" "$(wall "$wishart")") x numpy" \
     "($(ratio "$(cpu "$numpy")" "$(cpu "$wishart")") x); both kinds $(wall "$both") ($(cpu "$both"));" \
     "--method data $(wall "$data") ($(cpu "$data")): $(ratio "$(wall "$numpy")" "$(wall "$data")") x numpy"

many=$(simulate 100 250000 1000 --kind components)
echo "2. N=250,000 against N=2,500: $(wall "$many") s / $(wall "$wishart") s = $(ratio "$(wall "$many")" "$(wall "$wishart")")" \
     "(processor time $(ratio "$(cpu "$many")" "$(cpu "$wishart")"))"

tenfold=$(simulate 100 2500 10000 --kind components)
echo "3. R=10,000: $(wall "$tenfold") s ($(cpu "$tenfold") s processor time)"

large=$(simulate 1000 1000000 "$large_replications" --kind components)
echo "4. V=1,000 N=1,000,000: $(wall "$large") s for R=${large_replications}, about" \
     "$(awk -v t="$(wall "$large")" -v r="$large_replications" 'BEGIN { printf "%.0f", t * 1000 / r }') s for R=1,000" \
     "($(awk -v t="$(cpu "$large")" -v r="$large_replications" 'BEGIN { printf "%.0f", t * 1000 / r }') s processor time)"

# 5. The eigenvalue step alone (eigenvalues only), Eigen's solver against
#    LAPACK: Debian's reference LAPACK with the reference BLAS, and OpenBLAS
#    on one thread (the simulation runs one replication per thread).
bench="$build/bench/velmora_bench_eigenvalues"
if [ -x "$bench" ]; then
  lib=/usr/lib/x86_64-linux-gnu
  echo "5. eigenvalue step (CPU time per matrix):"
  VELMORA_BENCH_LAPACK=$lib/lapack/liblapack.so.3 VELMORA_BENCH_BLAS=$lib/blas/libblas.so.3 \
    VELMORA_BENCH_LABEL="reference LAPACK" "$bench" --benchmark_min_time=0.3 2>/dev/null | grep -E '^(BM|dsy|dst)'
  OPENBLAS_NUM_THREADS=1 VELMORA_BENCH_LAPACK=$lib/openblas-pthread/liblapack.so.3 VELMORA_BENCH_LABEL="OpenBLAS" \
    "$bench" --benchmark_min_time=0.3 --benchmark_filter=OpenBLAS 2>/dev/null | grep -E '^(dsy|dst)'
fi
