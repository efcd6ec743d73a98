#!/usr/bin/env bash
# Times `velmora-cli simulate` against the same computation in numpy
# (numpy_simulate.py), one run each, at 100 variables, 2,500 subjects and
# 1,000 replications unless other sizes are given:
#
#   bash bench/compare_with_numpy.sh [build-dir] [V N R]
#
# numpy is used only here: this script installs Debian's python3-numpy when
# it is missing (as root), nothing else needs it.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../build}"
variables="${2:-100}"
subjects="${3:-2500}"
replications="${4:-1000}"
python=/usr/bin/python3  # Debian's interpreter, the one python3-numpy installs into

if ! "$python" -c 'import numpy' 2>/dev/null; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "numpy is missing: run 'apt-get install python3-numpy' as root" >&2
    exit 1
  fi
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends python3-numpy >/dev/null
fi

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
start=$(date +%s.%N)
"$build/velmora-cli" simulate --variables "$variables" --subjects "$subjects" --replications "$replications" \
  --threads "$(nproc)" --csv >/dev/null 2>&1
end=$(date +%s.%N)
velmora=$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')
printf 'velmora-cli simulate (%s threads): V=%s N=%s R=%s: %.2f s\n' "$(nproc)" "$variables" "$subjects" \
  "$replications" "$velmora"
numpy_output=$("$python" "$here/numpy_simulate.py" "$variables" "$subjects" "$replications")
numpy_line=${numpy_output%%$'\n'*}
echo "$numpy_line"
numpy=$(echo "$numpy_line" | sed -E 's/.*: ([0-9.]+) s$/\1/')
awk -v n="$numpy" -v v="$velmora" 'BEGIN { printf "velmora-cli is %.1f times as fast as numpy\n", n / v }'
