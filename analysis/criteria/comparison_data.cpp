#include "analysis/criteria/comparison_data.h"

#include <Eigen/Dense>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <numeric>
#include <random>
#include <string>

#include "analysis/criteria/comparison_population.h"
#include "analysis/criteria/rank_sum_test.h"
#include "analysis/simulation/column_draw.h"
#include "analysis/simulation/cross_product.h"
#include "analysis/simulation/monte_carlo.h"
#include "analysis/simulation/symmetric_eigenvalues.h"
#include "engine/number_forms.h"

namespace velmora::criteria {
namespace {

// Marks the streams of comparison data apart from those of the parallel
// analysis drawn from the same seed.
constexpr std::uint32_t kStreamTag = 0x43443235;
constexpr std::uint32_t kPopulationStream = 0xFFFFFFFF;

simulation::MersenneTwister64 Stream(const ComparisonDataSettings& settings, const Eigen::MatrixXd& data,
                                     int factors, std::uint32_t sample) {
  std::vector<std::uint32_t> words =
      simulation::StreamSeeds(settings.seed, {static_cast<int>(data.cols()), static_cast<int>(data.rows())});
  words.insert(words.end(), {kStreamTag, static_cast<std::uint32_t>(factors), sample});
  std::seed_seq sequence(words.begin(), words.end());
  return simulation::MersenneTwister64(sequence);
}

std::string LimitsProblem(std::span<const std::vector<double>> columns,
                          const ComparisonDataSettings& settings) {
  const auto v = static_cast<double>(columns.size());
  const auto n = static_cast<double>(columns.front().size());
  const double cases = std::max(n, static_cast<double>(settings.populationCases));
  if (cases * v * v > kMostComparisonWork || n * v > static_cast<double>(kMostSampleValues)) {
    return "not run: comparison data are limited to max(subjects, " +
           WithThousands(static_cast<std::uint64_t>(settings.populationCases)) +
           ") x variables^2 <= 100,000,000 and subjects x variables <= 10,000,000 (here " +
           WithThousands(static_cast<std::uint64_t>(cases * v * v)) + " and " +
           WithThousands(static_cast<std::uint64_t>(n * v)) + ")";
  }
  for (const std::vector<double>& column : columns) {
    for (const double value : column) {
      if (!std::isfinite(value)) return "not run: comparison data need complete rows (a value is missing)";
    }
  }
  return {};
}

// A population's rows, each centred on the population's column means (so
// that a sample's cross-products lose no digits to its means) and padded
// with zeros to the width the cross-products take.
using PaddedRows = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;

PaddedRows CentredRows(const Eigen::MatrixXd& population, std::size_t width) {
  PaddedRows rows = PaddedRows::Zero(population.rows(), static_cast<Eigen::Index>(width));
  rows.leftCols(population.cols()) = population.rowwise() - population.colwise().mean();
  return rows;
}

// Sample rows added to the cross-products at a time: the rows are not
// copied, only pointed to, and this many of them (28 KB at 25 variables)
// stay in the first-level cache while the blocks of the products pass over
// them; longer batches spread the cost of each block over more rows.
constexpr std::size_t kBatchRows = 128;

// One thread's buffers for drawing samples and taking their eigenvalues,
// allocated once for all its samples.
class SampleWorker {
 public:
  SampleWorker(Eigen::Index subjects, Eigen::Index variables)
      : subjects_(static_cast<std::size_t>(subjects)),
        products_(static_cast<std::size_t>(variables)),
        batch_(kBatchRows),
        correlation_(variables, variables),
        eigenvalues_(variables) {}

  // The root mean square difference between the eigenvalues of a sample
  // drawn with replacement from `population` (see CentredRows) and
  // `actual` (ascending).
  double Difference(const PaddedRows& population, const Eigen::VectorXd& actual,
                    simulation::MersenneTwister64 bits) {
    const auto cases = static_cast<std::uint64_t>(population.rows());
    products_.Reset();
    for (std::size_t first = 0; first < subjects_; first += kBatchRows) {
      const std::size_t rows = std::min(kBatchRows, subjects_ - first);
      for (std::size_t r = 0; r < rows; ++r) {
        batch_[r] = population.row(static_cast<Eigen::Index>(analysis::UniformBelow(bits, cases))).data();
      }
      products_.AddRows(std::span(batch_.data(), rows));
    }
    products_.Correlation(static_cast<double>(subjects_), correlation_);
    const Eigen::VectorXd& values = eigenvalues_.Compute(correlation_);
    return std::sqrt((values - actual).squaredNorm() / static_cast<double>(actual.size()));
  }

 private:
  std::size_t subjects_;
  simulation::CrossProductAccumulator products_;
  std::vector<const double*> batch_;  // the rows of the population drawn, a batch at a time
  Eigen::MatrixXd correlation_;       // the lower triangle
  simulation::SymmetricEigenvalues eigenvalues_;
};

double Mean(const std::vector<double>& values) {
  return std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
}

}  // namespace

int MostComparisonFactors(int variables) {
  int factors = 1;
  while ((variables - factors - 1) * (variables - factors - 1) >= variables + factors + 1) ++factors;
  return factors;
}

CriterionResult ComparisonData(std::span<const std::vector<double>> columns,
                               const ComparisonDataSettings& settings) {
  CriterionResult result{
      "cd",
      {},
      {},
      "mean root mean square difference between the eigenvalues of samples of comparison data "
      "with 1, 2, ... factors and the actual ones",
      "",
      "Ruscio & Roche (2012)"};
  if (const std::string problem = LimitsProblem(columns, settings); !problem.empty()) {
    result.note = problem;
    return result;
  }
  const auto v = static_cast<Eigen::Index>(columns.size());
  const auto n = static_cast<Eigen::Index>(columns.front().size());
  Eigen::MatrixXd data(n, v);
  for (Eigen::Index c = 0; c < v; ++c) {
    data.col(c) = Eigen::Map<const Eigen::VectorXd>(columns[static_cast<std::size_t>(c)].data(), n);
  }
  simulation::SymmetricEigenvalues solver(v);
  const Eigen::VectorXd actual = solver.Compute(ColumnCorrelation(data));
  const int most =
      settings.mostFactors > 0 ? settings.mostFactors : MostComparisonFactors(static_cast<int>(v));
  const auto samples = static_cast<std::size_t>(settings.samples);
  const std::int64_t total = static_cast<std::int64_t>(most) * settings.samples;
  std::atomic<std::int64_t> done{0};
  const auto build = [&](int factors, int threads) {
    simulation::MersenneTwister64 bits = Stream(settings, data, factors, kPopulationStream);
    return CentredRows(ComparisonPopulation(data, factors, settings.populationCases, bits, threads),
                       simulation::CrossProductAccumulator::WidthFor(static_cast<std::size_t>(v)));
  };
  PaddedRows population = build(1, settings.threads);
  std::vector<double> previous;
  for (int factors = 1; factors <= most; ++factors) {
    // With threads to spare, the population of one factor more is built on
    // one of them while the others draw this one's samples (job 0 comes
    // first, so it is never left to the end). It is wasted only at the step
    // that ends the search; its stream is its own, so the result is the same.
    const bool ahead = settings.threads > 1 && factors < most;
    PaddedRows following;
    std::vector<double> differences(samples);
    simulation::RunJobs(samples + (ahead ? 1 : 0), settings.threads, [&](bool reporting) {
      return [&, reporting, worker = SampleWorker(n, v)](std::size_t job) mutable {
        if (ahead && job == 0) {
          following = build(factors + 1, 1);
          return;
        }
        const std::size_t j = ahead ? job - 1 : job;
        differences[j] = worker.Difference(population, actual,
                                           Stream(settings, data, factors, static_cast<std::uint32_t>(j)));
        const std::int64_t finished = ++done;
        if (reporting && settings.progress) settings.progress(finished, total);
      };
    });
    result.values.push_back(Mean(differences));
    if (factors > 1 && RankSumLessPValue(differences, previous) >= settings.alpha) {
      result.retain = factors - 1;
      return result;
    }
    previous = std::move(differences);
    if (factors < most) population = ahead ? std::move(following) : build(factors + 1, settings.threads);
  }
  result.note = "every factor added up to " + std::to_string(most) +
                ", the most tried, fitted better than one fewer: the count may be higher";
  return result;
}

}  // namespace velmora::criteria
