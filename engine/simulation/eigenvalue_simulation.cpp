#include "simulation/eigenvalue_simulation.h"

#include <Eigen/Dense>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <stdexcept>
#include <thread>

#include "simulation/cross_product.h"
#include "simulation/normal_generator.h"

namespace velmora::simulation {
namespace {

// Mean and sum of squared deviations, updated one value at a time (Welford).
struct RunningMoments {
  double mean = 0.0;
  double squares = 0.0;

  void Add(double value, int count) {
    const double delta = value - mean;
    mean += delta / count;
    squares += delta * (value - mean);
  }
};

// Subjects drawn and folded into the cross-products at a time: few enough
// for the batch to stay in the first-level cache.
constexpr int kBatchRows = 32;

// The memory one study size needs, allocated once for all its replications.
class Replicator {
 public:
  explicit Replicator(StudySize size)
      : size_(size),
        products_(static_cast<std::size_t>(size.variables)),
        batch_(kBatchRows * products_.Width(), 0.0),
        correlation_(size.variables, size.variables),
        solver_(size.variables) {}

  // One replication: fresh data, subject by subject; its correlation matrix;
  // the matrix's eigenvalues in ascending order.
  const Eigen::VectorXd& Eigenvalues(NormalGenerator& normal) {
    DrawData(normal);
    FormCorrelation();
    solver_.compute(correlation_, Eigen::EigenvaluesOnly);
    return solver_.eigenvalues();
  }

 private:
  void DrawData(NormalGenerator& normal) {
    const std::size_t width = products_.Width();
    const auto variables = static_cast<std::size_t>(size_.variables);
    products_.Reset();
    for (int first = 0; first < size_.subjects; first += kBatchRows) {
      const int rows = std::min(kBatchRows, size_.subjects - first);
      for (int r = 0; r < rows; ++r) {
        normal.Fill(std::span<double>(batch_.data() + static_cast<std::size_t>(r) * width, variables));
      }
      products_.AddRows(batch_.data(), static_cast<std::size_t>(rows));
    }
  }

  // Centres the cross-products into (n - 1) times the covariances, then
  // scales them to correlations; fills the lower triangle only.
  void FormCorrelation() {
    const std::size_t width = products_.Width();
    const std::vector<double>& sums = products_.Sums();
    const std::vector<double>& columnSums = products_.ColumnSums();
    const double n = size_.subjects;
    const Eigen::Index v = size_.variables;
    auto covariance = [&](Eigen::Index i, Eigen::Index j) {
      const auto a = static_cast<std::size_t>(i);
      const auto b = static_cast<std::size_t>(j);
      return sums[a * width + b] - columnSums[a] * columnSums[b] / n;
    };
    Eigen::VectorXd scale(v);
    for (Eigen::Index i = 0; i < v; ++i) scale[i] = 1.0 / std::sqrt(covariance(i, i));
    for (Eigen::Index j = 0; j < v; ++j) {
      for (Eigen::Index i = j; i < v; ++i) correlation_(i, j) = covariance(i, j) * scale[i] * scale[j];
    }
  }

  StudySize size_;
  CrossProductAccumulator products_;
  std::vector<double> batch_;
  Eigen::MatrixXd correlation_;
  Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> solver_;
};

void CheckArguments(const SimulationSettings& settings, StudySize size) {
  if (size.variables < 2 || size.subjects < size.variables) {
    throw std::invalid_argument("a study needs 2 <= variables <= subjects");
  }
  if (settings.replications < 2) {
    throw std::invalid_argument("a standard error needs at least 2 replications");
  }
}

// Work of one replication, for handing the largest jobs out first.
double Cost(StudySize size) {
  const double v = size.variables;
  return v * size.subjects * (v + 8.0) + 4.0 * v * v * v;
}

}  // namespace

MersenneTwister64 StudyStream(std::uint64_t masterSeed, StudySize size) {
  std::seed_seq seeds{static_cast<std::uint32_t>(masterSeed & 0xFFFFFFFFu),
                      static_cast<std::uint32_t>(masterSeed >> 32),
                      static_cast<std::uint32_t>(size.variables),
                      static_cast<std::uint32_t>(size.subjects)};
  return MersenneTwister64(seeds);
}

EigenvalueEstimates SimulateStudy(const SimulationSettings& settings, StudySize size) {
  CheckArguments(settings, size);
  MersenneTwister64 stream = StudyStream(settings.masterSeed, size);
  NormalGenerator normal(stream);
  Replicator replicator(size);
  const auto v = static_cast<std::size_t>(size.variables);
  std::vector<RunningMoments> moments(v);
  for (int r = 1; r <= settings.replications; ++r) {
    const Eigen::VectorXd& ascending = replicator.Eigenvalues(normal);
    for (std::size_t p = 0; p < v; ++p) {
      moments[p].Add(ascending[static_cast<Eigen::Index>(v - 1 - p)], r);
    }
  }
  EigenvalueEstimates estimates{size, std::vector<double>(v), std::vector<double>(v)};
  const double n = settings.replications;
  for (std::size_t p = 0; p < v; ++p) {
    estimates.mean[p] = moments[p].mean;
    estimates.standardError[p] = std::sqrt(moments[p].squares / (n - 1.0)) / std::sqrt(n);
  }
  return estimates;
}

std::vector<EigenvalueEstimates> SimulateStudies(const SimulationSettings& settings,
                                                 std::span<const StudySize> sizes, int threads) {
  for (const StudySize& size : sizes) CheckArguments(settings, size);
  std::vector<std::size_t> order(sizes.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return Cost(sizes[a]) > Cost(sizes[b]); });

  std::vector<EigenvalueEstimates> results(sizes.size());
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (std::size_t k = next++; k < order.size(); k = next++) {
      results[order[k]] = SimulateStudy(settings, sizes[order[k]]);
    }
  };
  {
    std::vector<std::jthread> pool;
    for (int t = 1; t < std::max(threads, 1); ++t) pool.emplace_back(work);
    work();
  }  // the pool joins here, before the results are handed out
  return results;
}

std::vector<StudySize> ReferenceGrid() {
  std::vector<StudySize> grid;
  for (const int variables : kVariablesLevels) {
    for (const int subjects : kSubjectsLevels) grid.push_back({variables, subjects});
  }
  return grid;
}

}  // namespace velmora::simulation
