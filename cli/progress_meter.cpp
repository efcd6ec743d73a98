/*
 * Prints a throttled progress line for a simulation on standard error. The constructor decides
 * once whether anything may be shown. The call operator redraws the line, after a quiet first
 * second, at most every 200 milliseconds. Finish, or the destructor, wipes the line and turns the
 * meter off.
 */
#include "cli/progress_meter.h"

#include <cstdio>
#include <iostream>
#include <string>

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
constexpr std::size_t kLineWidth = 60;

}  // namespace

bool StandardErrorIsTerminal() {
#if defined(_WIN32)
  return _isatty(_fileno(stderr)) != 0;
#else
  return isatty(fileno(stderr)) != 0;
#endif
}

ProgressMeter::ProgressMeter(std::ostream& err)
    : err_(err), enabled_(&err == &std::cerr && StandardErrorIsTerminal()), start_(Clock::now()) {}

ProgressMeter::~ProgressMeter() { Finish(); }

void ProgressMeter::Finish() {
  if (shown_) err_ << '\r' << std::string(kLineWidth, ' ') << '\r' << std::flush;
  shown_ = false;
  enabled_ = false;
}

void ProgressMeter::operator()(int done, int total) {
  if (!enabled_) return;
  const Clock::time_point now = Clock::now();
  if (now - start_ < kQuietStart || (shown_ && now - lastShown_ < kInterval)) return;
  shown_ = true;
  lastShown_ = now;
  // Computed in 64 bits so that 100 times a large done cannot overflow int; for example, 420 of
  // 1,000 gives 42.
  const long long percent = 100LL * done / total;
  err_ << "\rsimulating: " << WithThousands(static_cast<std::uint64_t>(done)) << " of "
       << WithThousands(static_cast<std::uint64_t>(total)) << " replications (" << percent << "%)" << std::flush;
}

}  // namespace velmora::cli
