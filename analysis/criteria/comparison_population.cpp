#include "analysis/criteria/comparison_population.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <span>
#include <utility>
#include <vector>

#include "analysis/simulation/column_draw.h"
#include "analysis/simulation/cross_product.h"
#include "analysis/simulation/monte_carlo.h"
#include "analysis/simulation/normal_generator.h"
#include "analysis/simulation/whole_cross_product.h"

namespace velmora::criteria {
namespace {

constexpr double kCommunalityChange = 0.001;
constexpr int kMostAxisRounds = 50;
constexpr int kRoundsWithoutImprovement = 5;
constexpr auto kBatchRows = static_cast<Eigen::Index>(simulation::CrossProductAccumulator::kBatchRows);

// The root mean square of the correlations below the diagonal.
double RootMeanSquareBelowDiagonal(const Eigen::MatrixXd& residual) {
  const Eigen::Index v = residual.rows();
  double sum = 0.0;
  for (Eigen::Index j = 0; j < v; ++j) {
    for (Eigen::Index i = j + 1; i < v; ++i) sum += residual(i, j) * residual(i, j);
  }
  return std::sqrt(sum / (0.5 * static_cast<double>(v * v - v)));
}

using RankedValue = std::pair<double, std::uint32_t>;  // a value and its row: unique, so ranks are too

// Gives each value of a column the value of the same rank in a sorted
// column, ranks taken in the order of the values, ties broken by row, in a
// time that grows linearly with the rows where sorting would take n log n:
// the values go to as many buckets of equal width over their range as there
// are rows (a bucket's index never falls as the value grows), which counts
// give the ranks each bucket spans. Where those ranks all carry one value,
// as nearly all do for items of a few categories, its rows take it at once;
// only the pairs of the other buckets are sorted. A population's columns
// are normal, so the buckets hold a few values each.
class RankReplacement {
 public:
  explicit RankReplacement(std::size_t rows) : order_(rows), buckets_(rows), starts_(rows + 1), next_(rows) {}

  void Replace(Eigen::Ref<Eigen::VectorXd> column, const Eigen::Ref<const Eigen::VectorXd>& sorted) {
    const std::size_t rows = order_.size();
    const double low = column.minCoeff();
    const double high = column.maxCoeff();
    const double scale = high > low ? static_cast<double>(rows) / (high - low) : 0.0;
    for (std::size_t r = 0; r < rows; ++r) {
      const double place = (column[static_cast<Eigen::Index>(r)] - low) * scale;
      buckets_[r] = std::min(static_cast<std::uint32_t>(rows - 1), static_cast<std::uint32_t>(place));
    }
    std::fill(starts_.begin(), starts_.end(), 0U);
    for (const std::uint32_t bucket : buckets_) ++starts_[bucket + 1];
    std::partial_sum(starts_.begin(), starts_.end(), starts_.begin());
    std::copy(starts_.begin(), starts_.end() - 1, next_.begin());
    mixed_.clear();
    for (std::size_t r = 0; r < rows; ++r) {
      const std::uint32_t bucket = buckets_[r];
      const auto first = static_cast<Eigen::Index>(starts_[bucket]);
      if (sorted[first] == sorted[static_cast<Eigen::Index>(starts_[bucket + 1]) - 1]) {
        column[static_cast<Eigen::Index>(r)] = sorted[first];
        continue;
      }
      if (next_[bucket] == starts_[bucket]) mixed_.push_back(bucket);
      order_[next_[bucket]++] = {column[static_cast<Eigen::Index>(r)], static_cast<std::uint32_t>(r)};
    }
    for (const std::uint32_t bucket : mixed_) {
      const auto begin = order_.begin() + starts_[bucket];
      const auto end = order_.begin() + starts_[bucket + 1];
      std::sort(begin, end);
      for (auto ranked = begin; ranked != end; ++ranked)
        column[ranked->second] = sorted[ranked - order_.begin()];
    }
  }

 private:
  std::vector<RankedValue> order_;      // the rows of the buckets that span several values
  std::vector<std::uint32_t> buckets_;  // each row's bucket
  std::vector<std::uint32_t> starts_;   // the first rank of each bucket, then the rows
  std::vector<std::uint32_t> next_;     // the next free place of each bucket in order_
  std::vector<std::uint32_t> mixed_;    // the buckets that span several values
};

// Each column of `normal` given the values of the same column of `sorted`
// (ascending) in the order of its own ranks (see RankReplacement). Columns
// are independent, so they are spread over the threads.
void ReplaceByRank(Eigen::MatrixXd& normal, const Eigen::MatrixXd& sorted, int threads) {
  simulation::RunJobs(static_cast<std::size_t>(normal.cols()), threads, [&](bool /*callingThread*/) {
    return [&, replacement =
                   RankReplacement(static_cast<std::size_t>(normal.rows()))](std::size_t column) mutable {
      const auto c = static_cast<Eigen::Index>(column);
      replacement.Replace(normal.col(c), sorted.col(c));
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

// The correlations of the population's columns, round after round: for
// whole numbers (see WholeNumberOrigins) exactly, in buffers kept from one
// round to the next, otherwise by ColumnCorrelation.
class PopulationCorrelation {
 public:
  PopulationCorrelation(const Eigen::MatrixXd& data, Eigen::Index cases)
      : origins_(WholeNumberOrigins(data, cases)),
        products_(static_cast<std::size_t>(data.cols()), origins_ ? static_cast<std::size_t>(cases) : 0) {}

  Eigen::MatrixXd operator()(const Eigen::MatrixXd& population) {
    if (!origins_) return ColumnCorrelation(population);
    const Eigen::Index v = population.cols();
    for (Eigen::Index c = 0; c < v; ++c) {
      Eigen::Map<Eigen::Matrix<std::int16_t, Eigen::Dynamic, 1>>(
          products_.Column(static_cast<std::size_t>(c)).data(), population.rows()) =
          (population.col(c).array() - (*origins_)[c]).cast<std::int16_t>().matrix();
    }
    products_.Sum();
    Eigen::MatrixXd correlation(v, v);
    products_.Correlation(correlation);
    correlation.triangularView<Eigen::StrictlyUpper>() = correlation.transpose();
    correlation.diagonal().setOnes();
    return correlation;
  }

 private:
  std::optional<Eigen::RowVectorXd> origins_;
  simulation::WholeCrossProducts products_;
};

}  // namespace

std::optional<Eigen::RowVectorXd> WholeNumberOrigins(const Eigen::MatrixXd& data, Eigen::Index cases) {
  for (const double value : data.reshaped()) {
    if (value != std::floor(value)) return std::nullopt;
  }
  const Eigen::RowVectorXd lowest = data.colwise().minCoeff();
  const double range = (data.colwise().maxCoeff() - lowest).maxCoeff();
  if (!(range <= static_cast<double>(simulation::WholeCrossProducts::kMostRange)) ||
      !simulation::WholeCrossProducts::Fits(std::max(data.rows(), cases), static_cast<std::int64_t>(range))) {
    return std::nullopt;
  }
  return lowest;
}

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
  const Eigen::Index v = data.cols();
  const Eigen::Index n = data.rows();
  const Eigen::RowVectorXd means = data.colwise().mean();
  simulation::CrossProductAccumulator products(static_cast<std::size_t>(v));
  const auto width = static_cast<Eigen::Index>(products.Width());
  // Rows of the centred data, a batch at a time, padded with zeros.
  Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor> batch =
      Eigen::MatrixXd::Zero(kBatchRows, width);
  for (Eigen::Index first = 0; first < n; first += kBatchRows) {
    const Eigen::Index rows = std::min(kBatchRows, n - first);
    batch.topLeftCorner(rows, v) = data.middleRows(first, rows).rowwise() - means;
    products.AddRows(batch.data(), static_cast<std::size_t>(rows));
  }
  Eigen::MatrixXd correlation(v, v);
  products.Correlation(static_cast<double>(n), correlation);
  correlation.triangularView<Eigen::StrictlyUpper>() = correlation.transpose();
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
  PopulationCorrelation populationCorrelation(data, cases);
  Eigen::MatrixXd intermediate = target;
  Eigen::MatrixXd best = target;
  Eigen::MatrixXd bestResidual = Eigen::MatrixXd::Zero(v, v);
  double bestFit = 1.0;
  Eigen::MatrixXd population(cases, v);
  int withoutImprovement = 0;
  for (int round = 0; round < kMostPopulationRounds && withoutImprovement < kRoundsWithoutImprovement;
       ++round) {
    BuildPopulation(intermediate, factors, shared, unique, sorted, population, threads);
    const Eigen::MatrixXd residual = target - populationCorrelation(population);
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
