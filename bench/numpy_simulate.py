"""The computation of `velmora-cli simulate` written with numpy, for timing.

Per replication: an N x V matrix of standard normal values, its correlation
matrix (numpy.corrcoef) and that matrix's eigenvalues (numpy.linalg.eigvalsh);
then per position the mean, its standard error and the nearest-rank
percentile. Prints the wall time of the whole run.

Usage: python3 numpy_simulate.py V N R [percentile]
"""
import math
import sys
import time

import numpy as np


def simulate(variables, subjects, replications, percentile=95.0, seed=20261213):
    rng = np.random.default_rng(seed)
    draws = np.empty((replications, variables))
    for r in range(replications):
        data = rng.standard_normal((subjects, variables))
        draws[r] = np.linalg.eigvalsh(np.corrcoef(data, rowvar=False))[::-1]
    mean = draws.mean(axis=0)
    standard_error = draws.std(axis=0, ddof=1) / math.sqrt(replications)
    rank = max(1, math.ceil(percentile * replications / 100))
    nearest_rank = np.sort(draws, axis=0)[rank - 1]
    return mean, standard_error, nearest_rank


def main():
    variables, subjects, replications = (int(a) for a in sys.argv[1:4])
    percentile = float(sys.argv[4]) if len(sys.argv) > 4 else 95.0
    start = time.perf_counter()
    mean, standard_error, nearest_rank = simulate(variables, subjects, replications, percentile)
    elapsed = time.perf_counter() - start
    print(f"numpy {np.__version__}: V={variables} N={subjects} R={replications}: {elapsed:.2f} s")
    print(f"position 1: mean {mean[0]:.4f}, SE {standard_error[0]:.5f}, P{percentile:g} {nearest_rank[0]:.4f}")


if __name__ == "__main__":
    main()
