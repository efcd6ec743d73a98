#include "analysis/criteria/comparison_data.h"

#include <Eigen/Dense>
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <numeric>
#include <optional>
#include <random>
#include <string>

#include "analysis/criteria/comparison_population.h"
#include "analysis/criteria/rank_sum_test.h"
#include "analysis/simulation/column_draw.h"
#include "analysis/simulation/cross_product.h"
#include "analysis/simulation/monte_carlo.h"
#include "analysis/simulation/symmetric_eigenvalues.h"
#include "analysis/simulation/whole_cross_product.h"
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

// A population as its samples read it. Where the data are whole numbers
// whose sums WholeCrossProducts takes exactly, its columns one after the
// other in 16 bits, each less the smallest value of the data's column;
// otherwise its rows, each centred on the population's column means (so
// that a sample's cross-products lose no digits to its means) and padded
// with zeros to the width the cross-products take.
using PaddedRows = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;

struct SampledPopulation {
  Eigen::Index cases = 0;
  std::vector<std::int16_t> whole;
  PaddedRows rows;
};

// Makes `sampled` the population as its samples read it, in the buffers it
// already has where the sizes match.
void Sample(const Eigen::MatrixXd& population, const std::optional<Eigen::RowVectorXd>& origins,
            SampledPopulation& sampled) {
  sampled.cases = population.rows();
  if (origins) {
    sampled.whole.resize(static_cast<std::size_t>(population.size()));
    Eigen::Map<Eigen::Matrix<std::int16_t, Eigen::Dynamic, Eigen::Dynamic>>(
        sampled.whole.data(), population.rows(), population.cols()) =
        (population.rowwise() - *origins).cast<std::int16_t>();
    return;
  }
  const auto width = static_cast<Eigen::Index>(
      simulation::CrossProductAccumulator::WidthFor(static_cast<std::size_t>(population.cols())));
  sampled.rows.setZero(population.rows(), width);
  sampled.rows.leftCols(population.cols()) = population.rowwise() - population.colwise().mean();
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
  SampleWorker(Eigen::Index subjects, Eigen::Index variables, bool whole)
      : drawn_(static_cast<std::size_t>(subjects)),
        products_(static_cast<std::size_t>(variables)),
        wholeProducts_(static_cast<std::size_t>(variables), whole ? static_cast<std::size_t>(subjects) : 0),
        correlation_(variables, variables),
        eigenvalues_(variables) {}

  // The root mean square difference between the eigenvalues of a sample
  // drawn with replacement from `population` and `actual` (ascending).
  double Difference(const SampledPopulation& population, const Eigen::VectorXd& actual,
                    simulation::MersenneTwister64 bits) {
    const auto cases = static_cast<std::uint64_t>(population.cases);
    for (std::uint32_t& row : drawn_) row = static_cast<std::uint32_t>(analysis::UniformBelow(bits, cases));
    if (population.whole.empty()) {
      AddRows(population.rows);
    } else {
      AddColumns(population.whole.data(), population.cases);
    }
    const Eigen::VectorXd& values = eigenvalues_.Compute(correlation_);
    return std::sqrt((values - actual).squaredNorm() / static_cast<double>(actual.size()));
  }

 private:
  void AddRows(const PaddedRows& rows) {
    products_.Reset();
    std::array<const double*, kBatchRows> batch{};
    for (std::size_t first = 0; first < drawn_.size(); first += kBatchRows) {
      const std::size_t count = std::min(kBatchRows, drawn_.size() - first);
      for (std::size_t r = 0; r < count; ++r) batch[r] = rows.row(drawn_[first + r]).data();
      products_.AddRows(std::span(batch.data(), count));
    }
    products_.Correlation(static_cast<double>(drawn_.size()), correlation_);
  }

  void AddColumns(const std::int16_t* columns, Eigen::Index cases) {
    for (Eigen::Index c = 0; c < correlation_.cols(); ++c) {
      const std::int16_t* column = columns + c * cases;
      const std::span<std::int16_t> out = wholeProducts_.Column(static_cast<std::size_t>(c));
      for (std::size_t r = 0; r < drawn_.size(); ++r) out[r] = column[drawn_[r]];
    }
    wholeProducts_.Sum();
    wholeProducts_.Correlation(correlation_);
  }

  std::vector<std::uint32_t> drawn_;  // the population's rows drawn into the sample
  simulation::CrossProductAccumulator products_;
  simulation::WholeCrossProducts wholeProducts_;
  Eigen::MatrixXd correlation_;  // the lower triangle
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
  const std::optional<Eigen::RowVectorXd> origins = WholeNumberOrigins(data, settings.populationCases);
  ComparisonPopulation populations(data, settings.populationCases, settings.threads);
  const auto build = [&](int factors, int threads, SampledPopulation& into) {
    simulation::MersenneTwister64 bits = Stream(settings, data, factors, kPopulationStream);
    Sample(populations.Build(factors, bits, threads), origins, into);
  };
  // One worker for each thread, its buffers kept from one factor to the next.
  std::vector<SampleWorker> workers(static_cast<std::size_t>(std::max(settings.threads, 1)),
                                    SampleWorker(n, v, origins.has_value()));
  SampledPopulation population;
  SampledPopulation following;
  build(1, settings.threads, population);
  std::vector<double> previous;
  for (int factors = 1; factors <= most; ++factors) {
    // With threads to spare, the population of one factor more is built on
    // one of them while the others draw this one's samples (job 0 comes
    // first, so it is never left to the end). It is wasted only at the step
    // that ends the search; its stream is its own, so the result is the same.
    const bool ahead = settings.threads > 1 && factors < most;
    std::vector<double> differences(samples);
    std::atomic<std::size_t> taken{0};
    simulation::RunJobs(samples + (ahead ? 1 : 0), settings.threads, [&](bool reporting) {
      return [&, reporting, &worker = workers[taken++]](std::size_t job) {
        if (ahead && job == 0) {
          build(factors + 1, 1, following);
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
    if (factors < most) {
      if (ahead) {
        std::swap(population, following);
      } else {
        build(factors + 1, settings.threads, population);
      }
    }
  }
  result.note = "every factor added up to " + std::to_string(most) +
                ", the most tried, fitted better than one fewer: the count may be higher";
  return result;
}

}  // namespace velmora::criteria
