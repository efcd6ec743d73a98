#pragma once

#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

namespace velmora::cli {

// Progress of a long simulation on standard error, where it is a terminal.
// Once, after the first second, the time the run will still take is
// estimated (see RemainingTime), and a run that will take over kLongRun in
// all says so on a line of its own (see LongRunNotice). Then
// "simulating: 420 of 1,000 replications (42%), about 2 min left" (see
// ProgressLine) is rewritten in place a few times a second, and the line is wiped at the end
// (or on Ctrl+C). A pipe or a log file gets neither: no carriage returns end
// up there, and what a script reads does not depend on the machine's speed.
class ProgressMeter {
 public:
  using Clock = std::chrono::steady_clock;

  // `counted` names what the run counts: "replications", or "samples of
  // comparison data".
  explicit ProgressMeter(std::ostream& err, std::string counted = "replications");
  ~ProgressMeter();

  ProgressMeter(const ProgressMeter&) = delete;
  ProgressMeter& operator=(const ProgressMeter&) = delete;

  void operator()(int done, int total);

  // Wipes the line, if it was shown, before anything else goes to standard
  // error; the destructor does the same.
  void Finish();

 private:
  std::ostream& err_;
  std::string counted_;
  bool enabled_;
  bool estimated_ = false;
  bool shown_ = false;
  Clock::time_point start_;
  Clock::time_point lastShown_;
  std::optional<std::pair<Clock::duration, int>> first_;  // the first report: its time and count
};

// A run estimated to take longer than this in all is announced.
inline constexpr std::chrono::seconds kLongRun{10};

// Where a run stands: `done` of `total` things counted `elapsed` after the
// start, and the time and count of its first report. The first replications
// also bear the setting up (memory, threads), so the pace is taken from the
// first report on when a later one exists.
struct RunProgress {
  ProgressMeter::Clock::duration elapsed{};
  int done = 0;
  int total = 0;
  ProgressMeter::Clock::duration firstElapsed{};
  int firstDone = 0;
};

// The time still to go at the pace of the replications since the first
// report (or since the start, when this is the first report).
std::chrono::seconds RemainingTime(const RunProgress& progress);

// A duration as a reader takes it in at a glance: "45 s", "12 min",
// "3 h 20 min" (rounded to the unit shown, never to nothing: "1 s").
std::string DurationText(std::chrono::seconds duration);

// The notice of a long run: empty while the time elapsed and the time still
// to go come to kLongRun or less; otherwise "this run will take about 3 h
// 20 min more, estimated from the first 12 of 20,000 replications; Ctrl+C
// stops it", with what is `counted` in place of the replications.
std::string LongRunNotice(const RunProgress& progress, std::string_view counted = "replications");

// The progress line: "simulating: 420 of 1,000 replications (42%), about 2
// min left", with what is `counted` in place of the replications.
std::string ProgressLine(const RunProgress& progress, std::string_view counted);

// Whether the process's standard error is a terminal.
bool StandardErrorIsTerminal();

}  // namespace velmora::cli
