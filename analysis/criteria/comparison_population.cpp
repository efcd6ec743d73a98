/*
 * Builds comparison populations whose columns keep the data's values, drawn with replacement, and
 * whose correlations come as close to the data's as a model of a given number of common factors
 * allows. The constructor computes the target correlations, the whole-number origins and each
 * column's distinct levels. Build draws the sorted columns and the normal scores once. It then
 * repeats rounds of Generate (loadings, normal data, rank replacement) and Correlation, moving the
 * intermediate matrix by the residuals. All buffers are members reused from round to round and
 * Build to Build, so each Build overwrites what the last one returned.
 */
#include "analysis/criteria/comparison_population.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <span>

#include "analysis/simulation/column_draw.h"
#include "analysis/simulation/cross_product.h"
#include "analysis/simulation/monte_carlo.h"
#include "analysis/simulation/normal_generator.h"

namespace velmora::criteria {
namespace {

// The largest change in any communality that still counts as movement in PrincipalAxisLoadings.
constexpr double kCommunalityChange = 0.001;
constexpr int kMostAxisRounds = 50;
// Build stops once this many rounds in a row fail to beat the best fit.
constexpr int kRoundsWithoutImprovement = 5;
// ColumnCorrelation hands the accumulator batches of this many rows, its own batch size.
constexpr auto kBatchRows = static_cast<Eigen::Index>(simulation::CrossProductAccumulator::kBatchRows);

// The root mean square of the correlations below the diagonal.
double RootMeanSquareBelowDiagonal(const Eigen::MatrixXd& residual) {
  const Eigen::Index v = residual.rows();
  double sum = 0.0;
  for (Eigen::Index j = 0; j < v; ++j) {
    for (Eigen::Index i = j + 1; i < v; ++i) sum += residual(i, j) * residual(i, j);
  }
  // The mean is over the v(v-1)/2 pairs below the diagonal: for v = 4 the six squares are divided
  // by 0.5 * (16 - 4) = 6.
  return std::sqrt(sum / (0.5 * static_cast<double>(v * v - v)));
}

}  // namespace

std::optional<Eigen::RowVectorXd> WholeNumberOrigins(const Eigen::MatrixXd& data, Eigen::Index cases) {
  // A single fractional value rules out the exact whole-number path.
  for (const double value : data.reshaped()) {
    if (value != std::floor(value)) return std::nullopt;
  }
  const Eigen::RowVectorXd lowest = data.colwise().minCoeff();
  // The widest column's spread: columns spanning 1..5 and 0..10 give a range of 10.
  const double range = (data.colwise().maxCoeff() - lowest).maxCoeff();
  // The test is written as !(range <= ...) so that a range that is not a number also fails. The
  // row count checked is the larger of the data's rows and `cases`, because both the data and the
  // populations are shifted by these origins.
  if (!(range <= static_cast<double>(simulation::WholeCrossProducts::kMostRange)) ||
      !simulation::WholeCrossProducts::Fits(std::max(data.rows(), cases), static_cast<std::int64_t>(range))) {
    return std::nullopt;
  }
  // Population values are drawn from the data's, so after subtracting these minimums they are
  // whole numbers from 0 to range, which Correlation and SampledFrom store in 16 bits.
  return lowest;
}

Eigen::MatrixXd PrincipalAxisLoadings(const Eigen::MatrixXd& correlation, int factors) {
  Eigen::MatrixXd reduced = correlation;
  const Eigen::Index v = correlation.rows();
  // No communality can be near 99, so the first round never meets the stopping test.
  Eigen::VectorXd previous = Eigen::VectorXd::Constant(v, 99.0);
  Eigen::MatrixXd loadings(v, factors);
  // Sized once so that compute can reuse its storage every round.
  Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> solver(v);
  for (int round = 0; round < kMostAxisRounds; ++round) {
    solver.compute(reduced);
    for (int f = 0; f < factors; ++f) {
      const Eigen::Index column = v - 1 - f;  // ascending order: the largest last
      // Each loading column is an eigenvector scaled by the square root of its eigenvalue. Once
      // communalities replace the ones on the diagonal, eigenvalues can turn negative, so they are
      // clamped at zero.
      loadings.col(f) =
          solver.eigenvectors().col(column) * std::sqrt(std::max(0.0, solver.eigenvalues()[column]));
    }
    const Eigen::VectorXd communality = loadings.rowwise().squaredNorm();
    const double change = (previous - communality).cwiseAbs().maxCoeff();
    previous = communality;
    // The next round factors the matrix with the communalities on its diagonal.
    reduced.diagonal() = communality;
    // If all 50 rounds run without converging, the last round's loadings are returned.
    if (change < kCommunalityChange) break;
  }
  return loadings;
}

Eigen::MatrixXd ColumnCorrelation(const Eigen::MatrixXd& data) {
  const Eigen::Index v = data.cols();
  const Eigen::Index n = data.rows();
  const Eigen::RowVectorXd means = data.colwise().mean();
  simulation::CrossProductAccumulator products(static_cast<std::size_t>(v));
  // Width() may exceed v. The extra columns stay zero from the initial Zero, because only the
  // first v columns are ever written.
  const auto width = static_cast<Eigen::Index>(products.Width());
  // Rows of the centred data, a batch at a time, padded with zeros.
  Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor> batch =
      Eigen::MatrixXd::Zero(kBatchRows, width);
  for (Eigen::Index first = 0; first < n; first += kBatchRows) {
    const Eigen::Index rows = std::min(kBatchRows, n - first);
    // Centring on the column means keeps the products from losing digits to large means. A short
    // last batch overwrites only its first `rows` rows, and only that count is passed on.
    batch.topLeftCorner(rows, v) = data.middleRows(first, rows).rowwise() - means;
    products.AddRows(batch.data(), static_cast<std::size_t>(rows));
  }
  Eigen::MatrixXd correlation(v, v);
  // The sums are divided by n. The lower triangle comes back filled, and the next line mirrors it
  // into the upper.
  products.Correlation(static_cast<double>(n), correlation);
  correlation.triangularView<Eigen::StrictlyUpper>() = correlation.transpose();
  correlation.diagonal().setOnes();
  return correlation;
}

ComparisonPopulation::ComparisonPopulation(const Eigen::MatrixXd& data, Eigen::Index cases, int threads)
    : cases_(cases),
      target_(ColumnCorrelation(data)),
      origins_(WholeNumberOrigins(data, cases)),
      products_(static_cast<std::size_t>(data.cols()), origins_ ? static_cast<std::size_t>(cases) : 0),
      sorted_(cases, data.cols()),
      unique_(cases, data.cols()),
      population_(cases, data.cols()),
      bestPopulation_(cases, data.cols()) {
  // Built as a mutable object, then moved into the pointer to const, so copies share the levels
  // read-only.
  auto levels = std::make_shared<Levels>();
  levels->values.resize(static_cast<std::size_t>(data.cols()));
  levels->places.resize(static_cast<std::size_t>(data.cols()));
  for (Eigen::Index c = 0; c < data.cols(); ++c) {
    std::vector<double>& values = levels->values[static_cast<std::size_t>(c)];
    values.assign(data.col(c).begin(), data.col(c).end());
    std::sort(values.begin(), values.end());
    // values holds the column's distinct values, ascending: a column 3, 1, 3, 2 gives 1, 2, 3.
    values.erase(std::unique(values.begin(), values.end()), values.end());
    std::vector<std::uint32_t>& places = levels->places[static_cast<std::size_t>(c)];
    places.reserve(static_cast<std::size_t>(data.rows()));
    for (const double value : data.col(c)) {
      // places holds each data row's index into values: for that column, 2, 0, 2, 1.
      places.push_back(
          static_cast<std::uint32_t>(std::lower_bound(values.begin(), values.end(), value) - values.begin()));
    }
  }
  levels_ = std::move(levels);
  replacements_.reserve(static_cast<std::size_t>(std::max(threads, 1)));
  // One RankReplacement per thread, and at least one even when threads is zero or less.
  for (int t = 0; t < std::max(threads, 1); ++t) replacements_.emplace_back(static_cast<std::size_t>(cases));
}

// Draws each column without sorting. Each draw picks a data row uniformly and counts its level,
// then each level's value is written as many times as it was counted. For example, values 1, 2, 3
// with counts 2, 0, 3 write 1, 1, 3, 3, 3. The counts sum to cases_, so the column is filled
// exactly.
void ComparisonPopulation::DrawSorted(simulation::MersenneTwister64& bits) {
  for (std::size_t c = 0; c < levels_->values.size(); ++c) {
    const std::vector<double>& values = levels_->values[c];
    const std::vector<std::uint32_t>& places = levels_->places[c];
    // drawnLevels_ is scratch storage shared by all columns, reset here to this column's number of
    // levels.
    drawnLevels_.assign(values.size(), 0);
    const analysis::UniformIndex row(places.size());
    // Drawing a row rather than a level keeps each level's chance in proportion to how often it
    // occurs in the data.
    for (Eigen::Index r = 0; r < cases_; ++r) ++drawnLevels_[places[row(bits)]];
    auto out = sorted_.col(static_cast<Eigen::Index>(c)).begin();
    for (std::size_t level = 0; level < drawnLevels_.size(); ++level)
      out = std::fill_n(out, drawnLevels_[level], values[level]);
  }
}

// Steps 7 to 9 of Ruscio & Kaczetow: the population built from the
// intermediate correlations, its columns spread over the threads to be
// ranked (they are independent).
void ComparisonPopulation::Generate(const Eigen::MatrixXd& intermediate, int factors, int threads) {
  Eigen::MatrixXd loadings = PrincipalAxisLoadings(intermediate, factors).cwiseMax(-1.0).cwiseMin(1.0);
  // Eigenvector signs are arbitrary: flipping every loading when the first variable's first
  // loading is negative fixes one sign per call.
  if (loadings(0, 0) < 0.0) loadings = -loadings;
  // Each column's own factor is weighted by sqrt(1 - communality), floored at zero. A communality
  // of 0.64 gets 0.6, which keeps each column's variance near 1.
  const Eigen::VectorXd uniqueness =
      (1.0 - loadings.rowwise().squaredNorm().array()).cwiseMax(0.0).sqrt().matrix();
  // shared_ holds cases_ x factors normal scores in column order. The same scores serve every
  // round of a Build, so only the loadings change between rounds.
  population_.noalias() =
      Eigen::Map<const Eigen::MatrixXd>(shared_.data(), cases_, factors) * loadings.transpose();
  population_ += unique_ * uniqueness.asDiagonal();
  std::atomic<std::size_t> taken{0};
  simulation::RunJobs(static_cast<std::size_t>(population_.cols()), threads, [&](bool /*callingThread*/) {
    // Each call of the outer function takes the next RankReplacement, so no two workers share one.
    // The number of such calls must stay within replacements_.size().
    return [&, &replacement = replacements_[taken++]](std::size_t column) {
      const auto c = static_cast<Eigen::Index>(column);
      // Each normal column is replaced by the sorted drawn values of the same rank, so the column
      // keeps its drawn distribution.
      replacement.Replace(population_.col(c), sorted_.col(c), levels_->values[column].size());
    };
  });
}

// The correlations of the population's columns: for whole numbers (see
// WholeNumberOrigins) exactly, otherwise by ColumnCorrelation.
Eigen::MatrixXd ComparisonPopulation::Correlation() {
  if (!origins_) return ColumnCorrelation(population_);
  const Eigen::Index v = population_.cols();
  for (Eigen::Index c = 0; c < v; ++c) {
    // Each column, less its data minimum, is written as 16-bit integers into products_'s own
    // column buffer.
    Eigen::Map<Eigen::Matrix<std::int16_t, Eigen::Dynamic, 1>>(
        products_.Column(static_cast<std::size_t>(c)).data(), cases_) =
        (population_.col(c).array() - (*origins_)[c]).cast<std::int16_t>().matrix();
  }
  // Sum must follow the writing of every column and come before Correlation reads the totals.
  products_.Sum();
  Eigen::MatrixXd correlation(v, v);
  products_.Correlation(correlation);
  correlation.triangularView<Eigen::StrictlyUpper>() = correlation.transpose();
  correlation.diagonal().setOnes();
  return correlation;
}

const Eigen::MatrixXd& ComparisonPopulation::Build(int factors, simulation::MersenneTwister64& bits,
                                                   int threads, const std::atomic<bool>* stop) {
  // Everything random is drawn here, once per Build and in a fixed order: the sorted columns, then
  // the common scores, then the unique scores. The rounds reuse these draws, so the result depends
  // on `bits` and not on the thread count.
  DrawSorted(bits);
  simulation::NormalGenerator normal(bits);
  shared_.resize(static_cast<std::size_t>(cases_ * factors));
  normal.Fill(shared_);
  normal.Fill(std::span<double>(unique_.data(), static_cast<std::size_t>(unique_.size())));

  const Eigen::Index v = target_.rows();
  Eigen::MatrixXd intermediate = target_;
  Eigen::MatrixXd best = target_;
  Eigen::MatrixXd bestResidual = Eigen::MatrixXd::Zero(v, v);
  // Starting at 1.0, a round improves only if its root mean square residual is below 1.
  double bestFit = 1.0;
  bool improved = false;  // bestPopulation_ holds the population of `best`
  int withoutImprovement = 0;
  for (int round = 0; round < kMostPopulationRounds && withoutImprovement < kRoundsWithoutImprovement;
       ++round) {
    // Stop is checked only between rounds.
    if (stop != nullptr && stop->load()) break;
    Generate(intermediate, factors, threads);
    const Eigen::MatrixXd residual = target_ - Correlation();
    const double fit = RootMeanSquareBelowDiagonal(residual);
    if (fit < bestFit) {
      bestFit = fit;
      best = intermediate;
      // Swapping rather than copying leaves this round's population in bestPopulation_.
      // population_ gets the old buffer, which the next Generate overwrites.
      population_.swap(bestPopulation_);
      improved = true;
      bestResidual = residual;
      // After an improvement the intermediate matrix moves by the whole residual.
      intermediate += residual;
      withoutImprovement = 0;
    } else {
      ++withoutImprovement;
      // After k failures in a row, the step from best is halved k times: the third failure tries
      // best + 0.125 * bestResidual.
      intermediate = best + std::pow(0.5, withoutImprovement) * bestResidual;
    }
  }
  if (improved) return bestPopulation_;
  // With no improvement, best is still target_, and one more Generate from it fills population_.
  Generate(best, factors, threads);
  return population_;
}

}  // namespace velmora::criteria
