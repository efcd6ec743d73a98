#!/usr/bin/env bash
# The retention criteria of compare --criteria against R, on psych's bfi
# (complete rows, 2,436 x 25, Pearson), Harman's 24 psychological tests
# (a correlation matrix, N = 145) and data made with 1 to 4 factors:
#
#   1. agreement: velmora's average partial correlations (map, map4) for 0
#      to V - 2 components against the definition written out in R (goal:
#      1e-10 at most) and psych's VSS map (the last, for V - 1 components,
#      is 1 by construction: velmora gives it exactly, R's computations
#      within rounding of about 1e-8, printed apart); the counts of map, map4, oc, af (nFactors' nScree, given the
#      same random means), ekc (its formula) and kaiser against R's; on the
#      data with known structure every count against the truth (cd
#      included, which no Debian package has).
#   2. speed: compare --criteria all on bfi (the parallel analysis with
#      1,000 replications included), cd alone and the rest alone, on 1 and
#      2 threads, their wall and processor times, beside R's time for the
#      criteria it has (psych's VSS map, nFactors' parallel and nScree).
#      Goal: all under 1 s on 2 cores.
#
#   bash bench/compare_criteria_with_r.sh [build-dir]
#
# R, psych and nFactors come from Debian (r-base-core, r-cran-psych,
# r-cran-nfactors), installed here when missing (as root); nothing else
# needs them. Files and the table of figures go to BUILD/bench-criteria/.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../build}" && pwd)"
cli="$build/velmora-cli"
out="$build/bench-criteria"
if [ ! -x "$cli" ]; then
  echo "$cli not found: build it first (cmake --build $build --target velmora_cli)" >&2
  exit 1
fi
. "$here/r_packages.sh"
RequireRPackages psych:r-cran-psych nFactors:r-cran-nfactors
command -v python3 >/dev/null 2>&1 || { echo "python3 is needed to read the JSON reports" >&2; exit 1; }

mkdir -p "$out"
results="$out/results.txt"
: > "$results"
report() { echo "$*" | tee -a "$results"; }
reference() { Rscript "$here/criteria_reference.R" "$@"; }

reference export "$out"

# A field of the criteria in a JSON report: "retain NAME", "values NAME",
# or "random" (the components' random means, one a line).
field() {
  python3 - "$1" "$2" "${3:-}" <<'PY'
import json, sys
report = json.load(open(sys.argv[1]))
what, name = sys.argv[2], sys.argv[3]
if what == "random":
    kind = next(k for k in report["results"] if k["kind"] == "components")
    print("\n".join(repr(p["randomMean"]) for p in kind["positions"]))
else:
    c = next(c for c in report["criteria"] if c["name"] == name)
    print(("-" if c["retain"] is None else c["retain"]) if what == "retain" else " ".join(repr(v) for v in c["values"]))
PY
}

# The largest absolute difference between two lists of numbers, over all
# but their last values, then the difference at the last.
largest_difference() {
  python3 -c 'import sys; a=[float(x) for x in sys.argv[1].split()]; b=[float(x) for x in sys.argv[2].split()]; assert len(a)==len(b), (len(a), len(b)); print("%.3g (last %.3g)" % (max(abs(x-y) for x,y in zip(a[:-1],b[:-1])), abs(a[-1]-b[-1])))' "$1" "$2"
}

# One study: compare --criteria all as JSON, the correlation matrix it
# analysed, and R's numbers on that matrix.
check() {
  local name="$1" subjects="$2" truth="$3"
  shift 3
  local json="$out/$name.json" matrix="$out/$name.matrix.csv"
  "$cli" compare "$@" --kind components --criteria all --json --threads 2 --output "$json" 2>/dev/null
  if [ "${1:-}" = "--data" ]; then
    "$cli" correlate --data "$2" --output "$matrix" 2>/dev/null
  else
    cp "$2" "$matrix"
  fi
  field "$json" random > "$out/$name.random.txt"
  local map
  map="$(reference map "$matrix")"
  local d2 d4 ps
  d2="$(sed -n 's/^direct2 //p' <<<"$map")"
  d4="$(sed -n 's/^direct4 //p' <<<"$map")"
  ps="$(sed -n 's/^psych //p' <<<"$map")"
  local v2 v4
  v2="$(field "$json" values map)"
  v4="$(field "$json" values map4)"
  report "$name: map averages differ by $(largest_difference "$v2" "$d2") from the definition," \
         "map4 by $(largest_difference "$v4" "$d4"); map (1 component on) by" \
         "$(largest_difference "$(cut -d' ' -f2- <<<"$v2")" "$ps") from psych's VSS"
  local counts scree
  counts="$(sed -n 's/^count //p' <<<"$map")"
  scree="$(reference scree "$matrix" "$out/$name.random.txt" "$subjects")"
  local line="$name: velmora"
  for c in kaiser map map4 ekc oc af cd; do line+=" $c $(field "$json" retain $c)"; done
  report "$line"
  report "$name: R       $scree(from VSS: $counts)"
  [ -n "$truth" ] && report "$name: made with $truth factors"
  return 0
}

check bfi 2436 "" --data "$out/bfi.csv"
check harman74 145 "" --correlation "$out/harman74.csv" --subjects 145
for k in 1 2 3 4; do
  check "known_$k" 500 "$k" --data "$out/known_${k}_$((100 + k)).csv"
done

# Speed on bfi: the whole compare with every criterion, comparison data
# alone and the other criteria alone, side by side on 1 and 2 threads, each
# its wall and processor time (user + system).
timed() {
  local threads="$1" only="$2"
  local start end
  start=$(date +%s.%N)
  /usr/bin/time -f "%U %S" -o "$out/time.txt" "$cli" compare --data "$out/bfi.csv" --kind components \
    --criteria "$only" --threads "$threads" --json --output "$out/bfi_timed.json" 2>/dev/null
  end=$(date +%s.%N)
  report "  --criteria $only, $threads thread(s): wall $(python3 -c "print('%.2f' % ($end - $start))") s," \
         "processor $(awk '{printf "%.2f", $1 + $2}' "$out/time.txt") s"
}
report "velmora compare on bfi (the parallel analysis with 1,000 replications included). Goal: all under 1 s on 2 threads"
for threads in 1 2; do
  for only in all cd kaiser,map,map4,ekc,oc,af,smt,hull; do timed "$threads" "$only"; done
done
report "R (psych VSS map, nFactors parallel 1,000 replications and nScree) on bfi: $(reference time "$out/bfi.csv")"
echo "Figures in $results"
