#pragma once

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "analysis/base/study_size.h"

namespace velmora::simulation {

// The seed and the number of replications every simulation starts from
// unless told otherwise: the tables' generator and the command line alike.
inline constexpr std::uint64_t kDefaultSeed = 20261213;
inline constexpr int kDefaultReplications = 1000;

// The words that seed the random stream of a study size: the seed's two
// halves, the variables and the subjects. A stream per replication adds the
// replication's number.
inline std::vector<std::uint32_t> StreamSeeds(std::uint64_t seed, StudySize size) {
  return {static_cast<std::uint32_t>(seed & 0xFFFFFFFFu), static_cast<std::uint32_t>(seed >> 32),
          static_cast<std::uint32_t>(size.variables), static_cast<std::uint32_t>(size.subjects)};
}

// The mean of a sequence of values and its standard error (sample standard
// deviation / sqrt(count)), updated one value at a time in the order given
// (Welford), so that the same values in the same order give the same bits.
class RunningMean {
 public:
  void Add(double value) {
    ++count_;
    const double delta = value - mean_;
    mean_ += delta / count_;
    squares_ += delta * (value - mean_);
  }

  double Mean() const { return mean_; }

  // Needs at least 2 values.
  double StandardError() const {
    const double n = count_;
    return std::sqrt(squares_ / (n - 1.0)) / std::sqrt(n);
  }

 private:
  int count_ = 0;
  double mean_ = 0.0;
  double squares_ = 0.0;
};

// Does the jobs 0 to count - 1 on up to `threads` threads at once, the
// calling thread one of them, handing the jobs out in ascending order as
// threads come free; returns when every job is done. Each thread first asks
// makeRunner(callingThread) for its own runner, which keeps whatever it
// allocates once, and then calls runner(job) for each job it is handed.
// An exception from a runner (or its making) on any thread stops the
// handing out of jobs and is rethrown on the calling thread once every
// thread has finished: escaping a thread of its own it would end the
// program.
template <typename MakeRunner>
void RunJobs(std::size_t count, int threads, MakeRunner makeRunner) {
  std::atomic<std::size_t> next{0};
  std::mutex failureLock;
  std::exception_ptr failure;
  auto work = [&](bool callingThread) {
    try {
      auto runner = makeRunner(callingThread);
      for (std::size_t job = next++; job < count; job = next++) runner(job);
    } catch (...) {
      next = count;
      const std::lock_guard<std::mutex> lock(failureLock);
      if (!failure) failure = std::current_exception();
    }
  };
  const auto wanted = static_cast<std::size_t>(std::max(threads, 1));
  std::vector<std::jthread> pool;
  for (std::size_t t = 1; t < std::min(wanted, count); ++t) pool.emplace_back(work, false);
  work(true);
  pool.clear();  // joins the other threads before the results are read
  if (failure) std::rethrow_exception(failure);
}

}  // namespace velmora::simulation
