#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "cli/io/cli_error.h"

namespace velmora::cli {

// A file an output of the program (the report, the plot) goes to. It is
// checked when made, before any work, so that a long run never ends in an
// output that cannot be written, and it is only ever replaced whole: the
// content goes to a new file beside it, which is renamed over it once
// complete. Every writer of a file goes through here.
class OutputFile {
 public:
  // Checks that `target` can take an output, or throws an OutputError with the reason: its
  // folder exists and a file can be created there; it is not a folder, a
  // device or other special file, nor read-only; and it is not the same file
  // (by device and inode, so links and other names for it count too) as any
  // of `inputs`. A symbolic link is followed, through a chain of them: the
  // file it names is replaced, or created when it does not exist yet, and
  // the link is kept.
  OutputFile(std::filesystem::path target, std::span<const std::filesystem::path> inputs);

  // Writes `content` to a new temporary file in the target's folder, flushes
  // it to the disk and renames it over the target (replacing it in one step,
  // on Windows too). Gives the empty text on success, otherwise the reason
  // (the system's own message); the target then keeps its old content and
  // no temporary file is left behind, nor when a signal stops the process
  // during the write (see RemovedOnInterrupt).
  std::string Replace(std::string_view content) const;

  // The file that will be replaced (a symbolic link resolved).
  const std::filesystem::path& path() const { return target_; }

  // For tests: called, when set, by Replace once its temporary file exists
  // and before the content goes into it, so that a test can stop the
  // process at that point.
  static void (*whileWriting)();

 private:
  std::filesystem::path target_;
};

}  // namespace velmora::cli
