#pragma once

#include <filesystem>
#include <string_view>

namespace velmora::cli {

// What a run stopped from outside undoes before it ends: Ctrl+C, a kill
// (SIGINT, SIGTERM, SIGHUP) or, on Windows, Ctrl+C, Ctrl+Break or closing
// the console. The temporary file being written is removed, and the progress
// line is wiped from the terminal; the process then ends by the signal's
// default action, so that the shell sees how it ended. A signal the process
// was started to ignore (nohup, a background job) stays ignored.
//
// The handler may run at any moment and in any thread, so it only reads
// fixed buffers and flags set beforehand and makes async-signal-safe calls.

// Registers the file as the one being written for as long as the object
// lives; only one at a time. A path longer than the fixed buffer (4,096
// characters) is not registered: such a file is removed on every ordinary
// exit, but not on a signal.
class RemovedOnInterrupt {
 public:
  explicit RemovedOnInterrupt(const std::filesystem::path& file);
  ~RemovedOnInterrupt();

  RemovedOnInterrupt(const RemovedOnInterrupt&) = delete;
  RemovedOnInterrupt& operator=(const RemovedOnInterrupt&) = delete;
};

// Wipes the progress meter's line: a carriage return, spaces over the line
// (at most 79 characters) and a carriage return.
inline constexpr std::string_view kWipeProgressLine =
    "\r                                                                               \r";

// Whether the progress meter's line is on the terminal, to be wiped on a
// signal.
void SetProgressLineShown(bool shown);

}  // namespace velmora::cli
