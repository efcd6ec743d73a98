#include "analysis/criteria/comparison_data.h"

#include <Eigen/Dense>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <numeric>
#include <optional>
#include <random>
#include <string>

#include "analysis/criteria/comparison_population.h"
#include "analysis/criteria/comparison_sample.h"
#include "analysis/criteria/rank_sum_test.h"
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

double Mean(const std::vector<double>& values) {
  return std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
}

// The search over 1, 2, ... factors with its work spread over the threads:
// each thread in turn builds a population or draws a sample. While one
// factor's samples are drawn the population of one factor more is built
// (with one thread, only once they are drawn), and a thread with nothing
// else to do starts the population after that, so no thread waits for a
// population long. Each factor is decided as soon as its samples are all
// drawn, in order; a stop ends the populations still being built. Every
// population and sample draws its own stream, so neither the order nor the
// threads change the result.
class FactorSearch {
 public:
  FactorSearch(const ComparisonDataSettings& settings, const Eigen::MatrixXd& data, int most,
               CriterionResult& result)
      : settings_(settings),
        data_(data),
        actual_(simulation::SymmetricEigenvalues(data.cols()).Compute(ColumnCorrelation(data))),
        origins_(WholeNumberOrigins(data, settings.populationCases)),
        samples_(static_cast<std::size_t>(settings.samples)),
        most_(most),
        ahead_(settings.threads > 1 ? 1 : 0),
        total_(static_cast<std::int64_t>(most) * settings.samples),
        steps_(static_cast<std::size_t>(most) + 1),
        result_(result) {
    builders_.push_back(std::make_unique<ComparisonPopulation>(data, settings.populationCases, 1));
    for (int b = 0; b < ahead_; ++b)
      builders_.push_back(std::make_unique<ComparisonPopulation>(*builders_.front()));
  }

  void Run() {
    simulation::RunJobs(
        static_cast<std::size_t>(std::max(settings_.threads, 1)), settings_.threads, [this](bool reporting) {
          return [this, reporting, worker = SampleWorker(data_.rows(), data_.cols(), origins_.has_value())](
                     std::size_t /*thread*/) mutable { Work(worker, reporting); };
        });
    if (settings_.alongside && !alongsideTaken_) settings_.alongside();
  }

 private:
  struct Step {
    bool started = false;  // its population being built or built
    bool built = false;
    SampledPopulation population;
    std::vector<double> differences;
    std::size_t handed = 0;  // samples handed out
    std::size_t finished = 0;
  };

  // A thread's share: until the search is over, build the next population
  // where none is being built, otherwise draw the next sample of the lowest
  // factor whose population is built; with neither, do the work alongside
  // (once) or start a population more.
  void Work(SampleWorker& worker, bool reporting) {
    std::unique_lock lock(mutex_);
    try {
      while (!over_) {
        const int build = NextBuild();
        const int sample = NextSample();
        const bool alongside = settings_.alongside && !alongsideTaken_;
        if (build > 0 && (building_ == 0 || (sample == 0 && !alongside))) {
          Build(build, lock);
        } else if (sample > 0) {
          Draw(sample, worker, reporting, lock);
        } else if (alongside) {
          alongsideTaken_ = true;
          lock.unlock();
          settings_.alongside();
          lock.lock();
        } else {
          changed_.wait(lock);
        }
      }
    } catch (...) {
      if (!lock.owns_lock()) lock.lock();
      End();
      throw;
    }
  }

  // The lowest factor whose population may be started, or 0.
  int NextBuild() const {
    for (int f = decided_ + 1; f <= std::min(most_, decided_ + 1 + ahead_); ++f) {
      if (!steps_[static_cast<std::size_t>(f)].started) return f;
    }
    return 0;
  }

  // The lowest factor with samples still to hand out, or 0.
  int NextSample() const {
    for (int f = decided_ + 1; f <= std::min(most_, decided_ + 1 + ahead_); ++f) {
      const Step& step = steps_[static_cast<std::size_t>(f)];
      if (step.built && step.handed < samples_) return f;
    }
    return 0;
  }

  void Build(int factors, std::unique_lock<std::mutex>& lock) {
    Step& step = steps_[static_cast<std::size_t>(factors)];
    step.started = true;
    ++building_;
    std::unique_ptr<ComparisonPopulation> builder = std::move(builders_.back());
    builders_.pop_back();
    lock.unlock();
    simulation::MersenneTwister64 bits = Stream(settings_, data_, factors, kPopulationStream);
    const Eigen::MatrixXd& population = builder->Build(factors, bits, 1, &stop_);
    SampledPopulation sampled = stop_ ? SampledPopulation{} : SampledFrom(population, origins_);
    lock.lock();
    builders_.push_back(std::move(builder));
    --building_;
    step.population = std::move(sampled);
    step.differences.resize(samples_);
    step.built = true;
    changed_.notify_all();
  }

  void Draw(int factors, SampleWorker& worker, bool reporting, std::unique_lock<std::mutex>& lock) {
    Step& step = steps_[static_cast<std::size_t>(factors)];
    const std::size_t j = step.handed++;
    lock.unlock();
    const double difference = worker.Difference(
        step.population, actual_, Stream(settings_, data_, factors, static_cast<std::uint32_t>(j)));
    lock.lock();
    step.differences[j] = difference;
    const std::int64_t done = ++done_;
    if (++step.finished == samples_) {
      step.population = {};
      Decide();
    }
    if (reporting && settings_.progress) {
      lock.unlock();
      settings_.progress(done, total_);
      lock.lock();
    }
  }

  // Decides the factors whose samples are all drawn, in order.
  void Decide() {
    if (over_) return;
    while (decided_ < most_) {
      const int f = decided_ + 1;
      Step& step = steps_[static_cast<std::size_t>(f)];
      if (step.finished < samples_) return;
      result_.values.push_back(Mean(step.differences));
      if (f > 1) {
        Step& previous = steps_[static_cast<std::size_t>(f) - 1];
        if (RankSumLessPValue(step.differences, previous.differences) >= settings_.alpha) {
          result_.retain = f - 1;
          End();
          return;
        }
        previous.differences = {};
      }
      decided_ = f;
    }
    if (decided_ == most_) {
      result_.note = "every factor added up to " + std::to_string(most_) +
                     ", the most tried, fitted better than one fewer: the count may be higher";
      End();
    }
    changed_.notify_all();
  }

  void End() {
    over_ = true;
    stop_ = true;
    changed_.notify_all();
  }

  const ComparisonDataSettings& settings_;
  const Eigen::MatrixXd& data_;
  const Eigen::VectorXd actual_;
  const std::optional<Eigen::RowVectorXd> origins_;
  const std::size_t samples_;
  const int most_;
  const int ahead_;  // populations started beyond the lowest factor not decided
  const std::int64_t total_;
  std::mutex mutex_;  // guards what follows but stop_
  std::condition_variable changed_;
  std::vector<Step> steps_;                                      // by factors
  std::vector<std::unique_ptr<ComparisonPopulation>> builders_;  // those not building
  CriterionResult& result_;
  int decided_ = 0;  // factors decided: the search goes on past them
  int building_ = 0;
  std::int64_t done_ = 0;
  bool over_ = false;
  bool alongsideTaken_ = false;
  std::atomic<bool> stop_{false};  // read by the builders between rounds
};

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
    if (settings.alongside) settings.alongside();
    result.note = problem;
    return result;
  }
  const auto v = static_cast<Eigen::Index>(columns.size());
  const auto n = static_cast<Eigen::Index>(columns.front().size());
  Eigen::MatrixXd data(n, v);
  for (Eigen::Index c = 0; c < v; ++c) {
    data.col(c) = Eigen::Map<const Eigen::VectorXd>(columns[static_cast<std::size_t>(c)].data(), n);
  }
  const int most =
      settings.mostFactors > 0 ? settings.mostFactors : MostComparisonFactors(static_cast<int>(v));
  FactorSearch(settings, data, most, result).Run();
  return result;
}

}  // namespace velmora::criteria
