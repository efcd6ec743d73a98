/*
 * Shows a long run's progress on standard error. The meter's call operator receives each count,
 * stays silent for the first second, and estimates once whether the whole run will be long, saying
 * so if it is. After that it rewrites one line in place, at most every 200 ms. The free functions
 * turn a RunProgress snapshot into the remaining time and the texts. The meter tells the interrupt
 * cleanup when its line is on screen, so a signal wipes it, and Finish clears both.
 */
#include "cli/io/progress_meter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <utility>

#include "cli/io/interrupt_cleanup.h"
#include "cli/options/command_line.h"
#include "engine/number_forms.h"

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace velmora::cli {
namespace {

constexpr auto kQuietStart = std::chrono::seconds(1);
constexpr auto kInterval = std::chrono::milliseconds(200);

std::string Count(int number) {
  return WithThousands(static_cast<std::uint64_t>(number));
}

}  // namespace

bool StandardErrorIsTerminal() {
#if defined(_WIN32)
  return _isatty(_fileno(stderr)) != 0;
#else
  return isatty(fileno(stderr)) != 0;
#endif
}

std::chrono::seconds RemainingTime(const RunProgress& progress) {
  // No estimate before anything is done or once all is done; this also keeps both divisors below
  // above zero.
  if (progress.done <= 0 || progress.total <= progress.done) return std::chrono::seconds(0);
  const bool later = progress.done > progress.firstDone;
  const double seconds =
      std::chrono::duration<double>(later ? progress.elapsed - progress.firstElapsed : progress.elapsed)
          .count();
  // Example: the first report comes at 2 s with 10 done, and now it is 12 s with 60 of 1,000 done.
  // That gives 10 s / 50 = 0.2 s each, times 940 left, which is 188 s.
  const double perReplication = seconds / (later ? progress.done - progress.firstDone : progress.done);
  return std::chrono::seconds(
      std::llround(perReplication * static_cast<double>(progress.total - progress.done)));
}

std::string DurationText(std::chrono::seconds duration) {
  const long long seconds = std::max<long long>(duration.count(), 1);
  if (seconds < 60) return std::to_string(seconds) + " s";
  // Rounds to the nearest minute: 89 s gives 1 min, 90 s gives 2 min, and 3,599 s rounds to 60 and
  // so reads "1 h 0 min".
  const long long minutes = (seconds + 30) / 60;
  if (minutes < 60) return std::to_string(minutes) + " min";
  return std::to_string(minutes / 60) + " h " + std::to_string(minutes % 60) + " min";
}

std::string LongRunNotice(const RunProgress& progress, std::string_view counted) {
  const std::chrono::seconds remaining = RemainingTime(progress);
  // The test is on the whole run, elapsed plus remaining, so a run 4 s in with 7 s to go comes to
  // 11 s and is announced.
  if (progress.done <= 0 || progress.done >= progress.total || progress.elapsed + remaining <= kLongRun)
    return {};
  return "this run will take about " + DurationText(remaining) + " more, estimated from the first " +
         Count(progress.done) + " of " + Count(progress.total) + " " + std::string(counted) +
         "; Ctrl+C stops it";
}

std::string ProgressLine(const RunProgress& progress, std::string_view counted) {
  // A truncated integer percent: 419 of 1,000 shows 41%.
  const long long percent = 100LL * progress.done / progress.total;
  return "simulating: " + Count(progress.done) + " of " + Count(progress.total) + " " + std::string(counted) +
         " (" + std::to_string(percent) + "%), about " + DurationText(RemainingTime(progress)) + " left";
}

ProgressMeter::ProgressMeter(std::ostream& err, std::string counted)
    : err_(err),
      counted_(std::move(counted)),
      enabled_(&err == &std::cerr && StandardErrorIsTerminal()),
      start_(Clock::now()) {}

ProgressMeter::~ProgressMeter() {
  Finish();
}

void ProgressMeter::Finish() {
  if (shown_) err_ << kWipeProgressLine << std::flush;
  SetProgressLineShown(false);
  shown_ = false;
  // With enabled_ off, later calls return at once, so a count arriving after Finish cannot bring
  // the line back.
  enabled_ = false;
  estimated_ = true;
}

void ProgressMeter::operator()(int done, int total) {
  if (!enabled_) return;
  const Clock::time_point now = Clock::now();
  // The first call fixes the reference point the pace is measured from, even when it falls within
  // the quiet first second.
  if (!first_) first_.emplace(now - start_, done);
  const RunProgress progress{now - start_, done, total, first_->first, first_->second};
  // Nothing shows in the first second or once the count is complete, so short runs stay silent.
  if (progress.elapsed < kQuietStart || done >= total) return;
  // Estimated once, at the pace since the first report; a run past kLongRun
  // already is long whatever its pace.
  if (!estimated_ && (done > progress.firstDone || progress.elapsed > kLongRun)) {
    estimated_ = true;
    if (const std::string notice = LongRunNotice(progress, counted_); !notice.empty()) SayError(err_, notice);
  }
  // The line shows the time left once it can be estimated.
  if (!estimated_ || (shown_ && now - lastShown_ < kInterval)) return;
  shown_ = true;
  // The cleanup flag is set before the line is written, so a signal during the write still wipes
  // it.
  SetProgressLineShown(true);
  lastShown_ = now;
  // The carriage return goes back to the start of the line and overwrites the previous text. No
  // newline is written, so the line stays in place.
  err_ << '\r' << ProgressLine(progress, counted_) << std::flush;
}

}  // namespace velmora::cli
