#pragma once

#include <chrono>
#include <ostream>

namespace velmora::cli {

// Progress of a long simulation on standard error: nothing during the
// first second, then "simulating: 420 of 1,000 replications (42%)"
// rewritten in place a few times a second, and the line wiped at the end.
// Only where standard error is a terminal, so that no carriage returns end up
// in a log file or a pipe.
class ProgressMeter {
 public:
  explicit ProgressMeter(std::ostream& err);
  ~ProgressMeter();

  ProgressMeter(const ProgressMeter&) = delete;
  ProgressMeter& operator=(const ProgressMeter&) = delete;

  void operator()(int done, int total);

  // Wipes the line, if it was shown, before anything else goes to standard
  // error; the destructor does the same.
  void Finish();

 private:
  using Clock = std::chrono::steady_clock;

  std::ostream& err_;
  bool enabled_;
  bool shown_ = false;
  Clock::time_point start_;
  Clock::time_point lastShown_;
};

// Whether the process's standard error is a terminal.
bool StandardErrorIsTerminal();

}  // namespace velmora::cli
