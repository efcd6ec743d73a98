#include "analysis/criteria/comparison_population.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <utility>
#include <vector>

#include "analysis/simulation/column_draw.h"
#include "analysis/simulation/monte_carlo.h"
#include "analysis/simulation/normal_generator.h"

namespace velmora::criteria {
namespace {

constexpr double kCommunalityChange = 0.001;
constexpr int kMostAxisRounds = 50;
constexpr int kRoundsWithoutImprovement = 5;

// The root mean square of the correlations below the diagonal.
double RootMeanSquareBelowDiagonal(const Eigen::MatrixXd& residual) {
  const Eigen::Index v = residual.rows();
  double sum = 0.0;
  for (Eigen::Index j = 0; j < v; ++j) {
    for (Eigen::Index i = j + 1; i < v; ++i) sum += residual(i, j) * residual(i, j);
  }
  return std::sqrt(sum / (0.5 * static_cast<double>(v * v - v)));
}

// Above this many distinct values a column is ranked by sorting it whole.
constexpr std::size_t kMostRunsToSplit = 64;

using RankedValue = std::pair<double, std::uint32_t>;  // a value and its row: unique, so ranks are too

// A run of equal values in a sorted column: ranks [first, end) take `value`.
struct Run {
  // cppcheck-suppress unusedStructMember ; read in AssignRuns
  std::size_t first;
  // cppcheck-suppress unusedStructMember ; read in AssignRuns
  std::size_t end;
  // cppcheck-suppress unusedStructMember ; read in AssignRuns
  double value;
};

// The rows of order[first, end) given the values of runs[a, b), which
// cover exactly those ranks: only the ranks where the value changes are
// found (by selection, halving the runs each time), which costs far less
// than sorting when the values are a few categories.
void AssignRuns(std::vector<RankedValue>& order, std::size_t first, std::size_t end,
                std::span<const Run> runs, Eigen::Ref<Eigen::VectorXd> column) {
  if (runs.size() == 1) {
    for (std::size_t i = first; i < end; ++i) column[order[i].second] = runs.front().value;
    return;
  }
  const std::size_t half = runs.size() / 2;
  const std::size_t split = runs[half].first;
  const auto begin = order.begin();
  std::nth_element(begin + static_cast<std::ptrdiff_t>(first), begin + static_cast<std::ptrdiff_t>(split),
                   begin + static_cast<std::ptrdiff_t>(end));
  AssignRuns(order, first, split, runs.first(half), column);
  AssignRuns(order, split, end, runs.subspan(half), column);
}

// Each column of `normal` given the values of the same column of `sorted`
// (ascending) in the order of its own ranks; ties broken by row, so that the
// order is one and the same on every platform. Columns are independent, so
// they are spread over the threads.
void ReplaceByRank(Eigen::MatrixXd& normal, const Eigen::MatrixXd& sorted, int threads) {
  const auto rows = static_cast<std::size_t>(normal.rows());
  simulation::RunJobs(static_cast<std::size_t>(normal.cols()), threads, [&](bool /*callingThread*/) {
    return
        [&, order = std::vector<RankedValue>(rows), runs = std::vector<Run>()](std::size_t column) mutable {
          const auto c = static_cast<Eigen::Index>(column);
          for (std::size_t r = 0; r < rows; ++r) {
            order[r] = {normal(static_cast<Eigen::Index>(r), c), static_cast<std::uint32_t>(r)};
          }
          runs.clear();
          for (std::size_t rank = 0; rank < rows && runs.size() <= kMostRunsToSplit; ++rank) {
            const double value = sorted(static_cast<Eigen::Index>(rank), c);
            if (runs.empty() || runs.back().value != value) runs.push_back({rank, rank, value});
            runs.back().end = rank + 1;
          }
          if (runs.size() <= kMostRunsToSplit) {
            AssignRuns(order, 0, rows, runs, normal.col(c));
            return;
          }
          std::sort(order.begin(), order.end());
          for (std::size_t rank = 0; rank < rows; ++rank) {
            normal(order[rank].second, c) = sorted(static_cast<Eigen::Index>(rank), c);
          }
        };
  });
}

// The population built from the intermediate correlations (steps 7 to 9 of
// Ruscio & Kaczetow).
void BuildPopulation(const Eigen::MatrixXd& intermediate, int factors, const Eigen::MatrixXd& shared,
                     const Eigen::MatrixXd& unique, const Eigen::MatrixXd& sorted,
                     Eigen::MatrixXd& population, int threads) {
  Eigen::MatrixXd loadings = PrincipalAxisLoadings(intermediate, factors).cwiseMax(-1.0).cwiseMin(1.0);
  if (loadings(0, 0) < 0.0) loadings = -loadings;
  const Eigen::VectorXd uniqueness =
      (1.0 - loadings.rowwise().squaredNorm().array()).cwiseMax(0.0).sqrt().matrix();
  population.noalias() = shared * loadings.transpose();
  population += unique * uniqueness.asDiagonal();
  ReplaceByRank(population, sorted, threads);
}

}  // namespace

Eigen::MatrixXd PrincipalAxisLoadings(const Eigen::MatrixXd& correlation, int factors) {
  Eigen::MatrixXd reduced = correlation;
  const Eigen::Index v = correlation.rows();
  Eigen::VectorXd previous = Eigen::VectorXd::Constant(v, 99.0);
  Eigen::MatrixXd loadings(v, factors);
  Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> solver(v);
  for (int round = 0; round < kMostAxisRounds; ++round) {
    solver.compute(reduced);
    for (int f = 0; f < factors; ++f) {
      const Eigen::Index column = v - 1 - f;  // ascending order: the largest last
      loadings.col(f) =
          solver.eigenvectors().col(column) * std::sqrt(std::max(0.0, solver.eigenvalues()[column]));
    }
    const Eigen::VectorXd communality = loadings.rowwise().squaredNorm();
    const double change = (previous - communality).cwiseAbs().maxCoeff();
    previous = communality;
    reduced.diagonal() = communality;
    if (change < kCommunalityChange) break;
  }
  return loadings;
}

Eigen::MatrixXd ColumnCorrelation(const Eigen::MatrixXd& data) {
  const Eigen::MatrixXd centred = data.rowwise() - data.colwise().mean();
  Eigen::MatrixXd cross = Eigen::MatrixXd::Zero(data.cols(), data.cols());
  cross.selfadjointView<Eigen::Lower>().rankUpdate(centred.transpose());
  cross.triangularView<Eigen::StrictlyUpper>() = cross.transpose();
  const Eigen::VectorXd scale = cross.diagonal().cwiseSqrt().cwiseInverse();
  Eigen::MatrixXd correlation = scale.asDiagonal() * cross * scale.asDiagonal();
  correlation.diagonal().setOnes();
  return correlation;
}

Eigen::MatrixXd ComparisonPopulation(const Eigen::MatrixXd& data, int factors, int cases,
                                     simulation::MersenneTwister64& bits, int threads) {
  const Eigen::Index v = data.cols();
  const auto rows = static_cast<std::uint64_t>(data.rows());
  Eigen::MatrixXd sorted(cases, v);
  for (Eigen::Index c = 0; c < v; ++c) {
    for (Eigen::Index r = 0; r < cases; ++r)
      sorted(r, c) = data(static_cast<Eigen::Index>(analysis::UniformBelow(bits, rows)), c);
    std::sort(sorted.col(c).begin(), sorted.col(c).end());
  }
  simulation::NormalGenerator normal(bits);
  Eigen::MatrixXd shared(cases, factors);
  Eigen::MatrixXd unique(cases, v);
  normal.Fill(std::span<double>(shared.data(), static_cast<std::size_t>(shared.size())));
  normal.Fill(std::span<double>(unique.data(), static_cast<std::size_t>(unique.size())));

  const Eigen::MatrixXd target = ColumnCorrelation(data);
  Eigen::MatrixXd intermediate = target;
  Eigen::MatrixXd best = target;
  Eigen::MatrixXd bestResidual = Eigen::MatrixXd::Zero(v, v);
  double bestFit = 1.0;
  Eigen::MatrixXd population(cases, v);
  int withoutImprovement = 0;
  for (int round = 0; round < kMostPopulationRounds && withoutImprovement < kRoundsWithoutImprovement;
       ++round) {
    BuildPopulation(intermediate, factors, shared, unique, sorted, population, threads);
    const Eigen::MatrixXd residual = target - ColumnCorrelation(population);
    const double fit = RootMeanSquareBelowDiagonal(residual);
    if (fit < bestFit) {
      bestFit = fit;
      best = intermediate;
      bestResidual = residual;
      intermediate += residual;
      withoutImprovement = 0;
    } else {
      ++withoutImprovement;
      intermediate = best + std::pow(0.5, withoutImprovement) * bestResidual;
    }
  }
  BuildPopulation(best, factors, shared, unique, sorted, population, threads);
  return population;
}

}  // namespace velmora::criteria
