#!/usr/bin/env bash
# Factor eigenvalues and maximum-likelihood model tests against R's psych,
# on psych's bfi (Pearson), psychTools' ability (Pearson and tetrachoric) and
# two data sets simulated with a known number of factors (3 and 5):
#
#   1. efa factor eigenvalues: velmora-cli compare --factor-eigenvalues efa
#      (the actual eigenvalues of the correlation matrix with the
#      communalities of a one-factor minimum-residual solution on its
#      diagonal) against psych's fa(r, nfactors = 1, fm = "minres")$values.
#      Goal: the largest absolute difference within 1e-6.
#   2. maximum-likelihood models of 0..K factors: the chi-square (Bartlett's
#      correction) and its p-value against fa(r, nfactors = m, fm = "ml",
#      n.obs = N)'s STATISTIC and PVAL, over the models up to the one the
#      sequential tests keep (alpha .05), whose counts are compared too.
#      Goal: within 1e-4 (the p-values absolutely, the chi-squares relative to
#      their size). Also printed: the count of parallel analysis on efa
#      factor eigenvalues and the Hull method's count with models up to that
#      count plus one (as its authors bound them), the Heywood cases and
#      convergence of the fits, and the time of both criteria on shared fits
#      beside psych's time for the same fits.
#
#   bash bench/compare_factor_fits_with_psych.sh [build-dir]
#
# Needs velmora-cli and velmora_factor_fits built (cmake --build BUILD
# --target velmora_cli velmora_factor_fits) and Debian's r-base-core,
# r-cran-psych, r-cran-psychtools and r-cran-gparotation; nothing else
# needs R. The files and the table of figures go to
# BUILD/bench-factor-fits/ (results.txt).
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../build}" && pwd)"
cli="$build/velmora-cli"
fits="$build/velmora_factor_fits"
out="$build/bench-factor-fits"
for program in "$cli" "$fits"; do
  if [ ! -x "$program" ]; then
    echo "$program not found: build it first (cmake --build $build --target velmora_cli velmora_factor_fits)" >&2
    exit 1
  fi
done
. "$here/r_packages.sh"
RequireRPackages psych:r-cran-psych psychTools:r-cran-psychtools GPArotation:r-cran-gparotation
psych() { Rscript --vanilla "$here/psych_factor_fits.R" "$@"; }

mkdir -p "$out"
results="$out/results.txt"
: >"$results"
say() { echo "$*" | tee -a "$results"; }
verdict() { awk -v x="$1" -v goal="$2" 'BEGIN { print (x <= goal) ? "meets the goal" : "MISSES the goal" }'; }

say "velmora against $(Rscript -e 'cat("psych", format(packageVersion("psych")), "on R", format(getRversion()))'); $(date '+%F %T')"
psych export "$out"

while read -r name subjects; do
  matrix="$out/$name.csv"
  say ""
  say "$name ($subjects subjects)"

  # 1. efa factor eigenvalues: the actual ones from compare's CSV (4th column, factor rows).
  psych efa "$matrix" >"$out/${name}_psych_efa.txt"
  "$cli" compare --correlation "$matrix" --subjects "$subjects" --kind factors --factor-eigenvalues efa \
    --replications 500 --csv 2>/dev/null >"$out/${name}_velmora_compare.csv"
  awk -F, 'NR > 1 { print $4 }' "$out/${name}_velmora_compare.csv" >"$out/${name}_velmora_efa.txt"
  parallel=$(awk -F, 'NR > 1 && $11 == "yes" { n++ } END { print n + 0 }' "$out/${name}_velmora_compare.csv")
  largest() {
    paste "$out/${name}_velmora_efa.txt" "$out/${name}_psych_efa.txt" |
      awk -v a="$1" -v b="$2" '{ d = $a - $b; if (d < 0) d = -d; if (d > worst) { worst = d; at = NR } }
           END { printf "%.2e at position %d", worst, at }'
  }
  efa=$(largest 1 2)
  say "  1. efa eigenvalues, largest |velmora - psych| $efa: $(verdict "${efa%% *}" 1e-6) (<= 1e-6);" \
      "against the exact fixed point: velmora $(largest 1 3), psych $(largest 2 3)"

  # 2. maximum-likelihood models up to two past the count the sequential tests keep.
  keep=$("$fits" "$matrix" "$subjects" 0 | awk '$1 == "smt" { print $2 }')
  most=$(( ${keep/NA/6} + 2 ))
  "$fits" "$matrix" "$subjects" "$most" "$(( parallel + 1 ))" >"$out/${name}_velmora_ml.txt"
  psych ml "$matrix" "$subjects" "$most" >"$out/${name}_psych_ml.txt"
  join <(awk '$1 == "model" { print $2, $4, $6, $8 }' "$out/${name}_velmora_ml.txt") \
       <(awk '$1 == "model" { print $2, $4, $6, $8 }' "$out/${name}_psych_ml.txt") >"$out/${name}_ml_pairs.txt"
  # A model whose chi-square velmora finds clearly lower than psych's is one
  # where psych's search stopped at a worse local minimum of the likelihood
  # (velmora starts from several points); those are counted apart.
  ml=$(awk -v keep="${keep/NA/999}" '$1 <= keep {
         s = ($2 - $5) / ($5 > 1 ? $5 : 1)
         if (s < -1e-4) { lower = lower sprintf(" %d (%.6g against %.6g)", $1, $2, $5); next }
         if (s < 0) s = -s; if (s > ws) { ws = s; as = $1 }
         p = $4 - $7; if (p < 0) p = -p; if (p > wp) { wp = p; ap = $1 }
         if ($3 != $6) df = df " df differ at " $1 }
       END { printf "%.2e (at %d factors), p-value %.2e (at %d factors)%s", ws, as, wp, ap, df
             if (lower != "") printf "; velmora lower, psych at a worse local minimum, at%s", lower }' \
       "$out/${name}_ml_pairs.txt")
  say "  2. ML models 0..$keep, largest relative chi-square difference $ml: $(verdict "${ml%% *}" 1e-4) (<= 1e-4)"
  psych_keep=$(awk '$1 == "model" && $8 >= 0.05 { print $2; exit }' "$out/${name}_psych_ml.txt")
  say "     sequential tests keep $keep (velmora), ${psych_keep:-none} (first psych model with p >= .05)"
  say "     parallel analysis (efa factor eigenvalues, 500 replications, 95th percentile) keeps $parallel;" \
      "$(grep '^hull' "$out/${name}_velmora_ml.txt" | sed 's/ note $//') (models up to $(( parallel + 1 )))"
  say "     Heywood cases and convergence:" \
      "$(awk '$1 == "model" && ($10 != 1 || $12 != 0) { printf "%s%d factors (converged %d, %d Heywood)", sep, $2, $10, $12; sep = ", " }' "$out/${name}_velmora_ml.txt")"
  say "     time: velmora smt + hull $(awk '$1 == "seconds" { print $2 }' "$out/${name}_velmora_ml.txt") s;" \
      "psych's fa for 1..$most factors $(awk '$1 == "seconds" { print $2 }' "$out/${name}_psych_ml.txt") s"
done <"$out/subjects.txt"
echo "figures written to $results"
