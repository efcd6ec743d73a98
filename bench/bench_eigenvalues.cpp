// The eigenvalue step of a replication, eigenvalues only, by the simulation's
// own (SymmetricEigenvalues) and Eigen's SelfAdjointEigenSolver against
// LAPACK's dsyevr
// and dsytrd + dsterf from a LAPACK library loaded at run time (see
// LoadLapack; bench/compare_with_numpy.sh runs it for Debian's reference
// LAPACK and for OpenBLAS). LAPACK is loaded with dlopen so that nothing in
// the build links it.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <Eigen/Dense>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "analysis/simulation/normal_generator.h"
#include "analysis/simulation/symmetric_eigenvalues.h"
#include "analysis/simulation/wishart_replicator.h"

namespace {

using velmora::simulation::MersenneTwister64;
using velmora::simulation::NormalGenerator;
using velmora::simulation::WishartReplicator;

// A random correlation matrix of 2,500 subjects (full; LAPACK reads the lower
// triangle by column, as Eigen stores it).
Eigen::MatrixXd RandomCorrelation(int variables) {
  MersenneTwister64 bits(20261213ULL);
  NormalGenerator normal(bits);
  WishartReplicator replicator({variables, 2500});
  return replicator.Correlation(normal).selfadjointView<Eigen::Lower>();
}

void BM_EigenSolver(benchmark::State& state) {
  const Eigen::MatrixXd matrix = RandomCorrelation(static_cast<int>(state.range(0)));
  Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> solver(matrix.rows());
  for (auto _ : state) {
    solver.compute(matrix, Eigen::EigenvaluesOnly);
    benchmark::DoNotOptimize(solver.eigenvalues().data());
  }
}
BENCHMARK(BM_EigenSolver)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The simulation's own: Eigen's reduction, then the root-free QR iteration.
void BM_SymmetricEigenvalues(benchmark::State& state) {
  const Eigen::MatrixXd matrix = RandomCorrelation(static_cast<int>(state.range(0)));
  velmora::simulation::SymmetricEigenvalues eigenvalues(matrix.rows());
  for (auto _ : state) benchmark::DoNotOptimize(eigenvalues.Compute(matrix).data());
}
BENCHMARK(BM_SymmetricEigenvalues)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Its first half alone: the reduction to a tridiagonal matrix (the rest is
// the implicit QR iteration on the tridiagonal, in a fixed order).
void BM_EigenTridiagonalisation(benchmark::State& state) {
  const Eigen::MatrixXd matrix = RandomCorrelation(static_cast<int>(state.range(0)));
  Eigen::Tridiagonalization<Eigen::MatrixXd> reduction(matrix.rows());
  for (auto _ : state) {
    reduction.compute(matrix);
    benchmark::DoNotOptimize(reduction.packedMatrix().data());
  }
}
BENCHMARK(BM_EigenTridiagonalisation)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Fortran LAPACK entry points (gfortran: trailing hidden string lengths).
using Dsyevr = void (*)(const char*, const char*, const char*, const int*, double*, const int*, const double*,
                        const double*, const int*, const int*, const double*, int*, double*, double*,
                        const int*, int*, double*, const int*, int*, const int*, int*, std::size_t,
                        std::size_t, std::size_t);
using Dsytrd = void (*)(const char*, const int*, double*, const int*, double*, double*, double*, double*,
                        const int*, int*, std::size_t);
using Dsterf = void (*)(const int*, double*, double*, int*);

struct Lapack {
  std::string name;
  Dsyevr dsyevr = nullptr;
  Dsytrd dsytrd = nullptr;
  Dsterf dsterf = nullptr;
};

void BM_LapackDsyevr(benchmark::State& state, const Lapack& lapack) {
  const Eigen::MatrixXd matrix = RandomCorrelation(static_cast<int>(state.range(0)));
  const int n = static_cast<int>(matrix.rows());
  Eigen::MatrixXd a = matrix;
  std::vector<double> w(static_cast<std::size_t>(n));
  std::vector<double> z(1);
  std::vector<int> support(2 * static_cast<std::size_t>(n));
  const int lwork = 26 * n;
  const int liwork = 10 * n;
  std::vector<double> work(static_cast<std::size_t>(lwork));
  std::vector<int> iwork(static_cast<std::size_t>(liwork));
  const double zero = 0.0;
  const int one = 1;
  int found = 0;
  int info = 0;
  for (auto _ : state) {
    a = matrix;
    lapack.dsyevr("N", "A", "L", &n, a.data(), &n, &zero, &zero, &one, &n, &zero, &found, w.data(), z.data(),
                  &one, support.data(), work.data(), &lwork, iwork.data(), &liwork, &info, 1, 1, 1);
    benchmark::DoNotOptimize(w.data());
  }
  if (info != 0) state.SkipWithError("dsyevr failed");
}

void BM_LapackDsytrdDsterf(benchmark::State& state, const Lapack& lapack) {
  const Eigen::MatrixXd matrix = RandomCorrelation(static_cast<int>(state.range(0)));
  const int n = static_cast<int>(matrix.rows());
  Eigen::MatrixXd a = matrix;
  std::vector<double> d(static_cast<std::size_t>(n));
  std::vector<double> e(static_cast<std::size_t>(n));
  std::vector<double> tau(static_cast<std::size_t>(n));
  const int lwork = 64 * n;
  std::vector<double> work(static_cast<std::size_t>(lwork));
  int info = 0;
  for (auto _ : state) {
    a = matrix;
    lapack.dsytrd("L", &n, a.data(), &n, d.data(), e.data(), tau.data(), work.data(), &lwork, &info, 1);
    lapack.dsterf(&n, d.data(), e.data(), &info);
    benchmark::DoNotOptimize(d.data());
  }
  if (info != 0) state.SkipWithError("dsytrd/dsterf failed");
}

// The second half alone: the eigenvalues of the tridiagonal matrix that
// Eigen's reduction gives, by LAPACK's root-free QL/QR (dsterf).
void BM_LapackDsterf(benchmark::State& state, const Lapack& lapack) {
  const Eigen::MatrixXd matrix = RandomCorrelation(static_cast<int>(state.range(0)));
  const int n = static_cast<int>(matrix.rows());
  Eigen::Tridiagonalization<Eigen::MatrixXd> reduction(matrix);
  const Eigen::VectorXd diagonal = reduction.diagonal();
  const Eigen::VectorXd subDiagonal = reduction.subDiagonal();
  Eigen::VectorXd d(n);
  Eigen::VectorXd e(n);
  int info = 0;
  for (auto _ : state) {
    d = diagonal;
    e.head(n - 1) = subDiagonal;
    lapack.dsterf(&n, d.data(), e.data(), &info);
    benchmark::DoNotOptimize(d.data());
  }
  if (info != 0) state.SkipWithError("dsterf failed");
}

// The LAPACK library named by VELMORA_BENCH_LAPACK, after the BLAS named by
// VELMORA_BENCH_BLAS if given (loaded first, so that the LAPACK library
// takes it for its libblas.so.3 instead of the one the alternatives system
// picks). One library per process: two libraries of the same soname cannot
// be told apart within one.
std::vector<Lapack> LoadLapack() {
  const char* lapackPath = std::getenv("VELMORA_BENCH_LAPACK");
  if (lapackPath == nullptr) return {};
  if (const char* blasPath = std::getenv("VELMORA_BENCH_BLAS")) {
    if (dlopen(blasPath, RTLD_NOW | RTLD_GLOBAL) == nullptr) {
      std::fprintf(stderr, "cannot load %s: %s\n", blasPath, dlerror());
      return {};
    }
  }
  void* library = dlopen(lapackPath, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    std::fprintf(stderr, "cannot load %s: %s\n", lapackPath, dlerror());
    return {};
  }
  const char* label = std::getenv("VELMORA_BENCH_LABEL");
  Lapack lapack{label ? label : lapackPath, reinterpret_cast<Dsyevr>(dlsym(library, "dsyevr_")),
                reinterpret_cast<Dsytrd>(dlsym(library, "dsytrd_")),
                reinterpret_cast<Dsterf>(dlsym(library, "dsterf_"))};
  if (!lapack.dsyevr || !lapack.dsytrd || !lapack.dsterf) return {};
  return {lapack};
}

}  // namespace

int main(int argc, char** argv) {
  static const std::vector<Lapack> lapacks = LoadLapack();
  for (const Lapack& lapack : lapacks) {
    for (const int n : {100, 1000}) {
      benchmark::RegisterBenchmark(("dsyevr " + lapack.name).c_str(), BM_LapackDsyevr, lapack)
          ->Arg(n)
          ->Unit(benchmark::kMicrosecond);
      benchmark::RegisterBenchmark(("dsytrd+dsterf " + lapack.name).c_str(), BM_LapackDsytrdDsterf, lapack)
          ->Arg(n)
          ->Unit(benchmark::kMicrosecond);
      benchmark::RegisterBenchmark(("dsterf alone " + lapack.name).c_str(), BM_LapackDsterf, lapack)
          ->Arg(n)
          ->Unit(benchmark::kMicrosecond);
    }
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
