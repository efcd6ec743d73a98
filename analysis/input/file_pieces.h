#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace velmora::input {

// The largest file read unless the user allows more.
inline constexpr std::uint64_t kDefaultMostFileMegabytes = 1024;

// The size of a file that may be read: a regular file no larger than
// `mostBytes`. Throws InputError naming the file and the reason (not there,
// a directory or device, too large: with the limit and `howToRaise`).
std::uint64_t CheckedFileSize(const std::string& path, std::uint64_t mostBytes, std::string_view howToRaise);

// The first `count` bytes of a file (fewer if it is shorter).
std::string ReadStart(const std::string& path, std::size_t count);

// The refusal of a file whose content changed between or during the passes
// of a reader; the caller names the file.
inline constexpr std::string_view kChangedWhileRead =
    "the file changed while it was read; read it again once it is complete";

// A file opened once and read as often as a reader needs through the same
// handle, so that a file renamed over it between two passes is never mixed
// with the one opened. Its size and modification time are taken from the
// handle when it is opened; CheckUnchanged compares them with the handle's
// now, which catches a file rewritten or cut short in place.
class InputFile {
 public:
  // Opens a regular file no larger than `mostBytes` (see CheckedFileSize).
  InputFile(const std::string& path, std::uint64_t mostBytes, std::string_view howToRaise);

  const std::string& path() const { return path_; }
  std::uint64_t size() const { return size_; }

  // The first `count` bytes (fewer if the file is shorter).
  std::string Start(std::size_t count);

  // Hands the file from its start to `piece` in pieces of 1 MiB, never
  // holding it whole, and at most size() bytes, so a file that grows while
  // it is read stays within its limit.
  void ReadInPieces(const std::function<void(std::string_view)>& piece);

  // Moves to `position` from the start; false when that fails.
  bool Seek(std::uint64_t position);
  // Reads up to `bytes` at the current position: the count read, 0 at the end.
  std::size_t Read(char* buffer, std::size_t bytes);

  // Throws InputError kChangedWhileRead when the file's size or
  // modification time differ from those at opening.
  void CheckUnchanged() const;

  // The same refusal, for a reader whose passes saw different content.
  [[noreturn]] static void RefuseChanged();

 private:
  struct Stamp {
    std::uint64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;
    bool operator==(const Stamp&) const = default;
  };
  Stamp StampNow() const;

  struct Closer {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  std::string path_;
  std::unique_ptr<std::FILE, Closer> file_;
  std::uint64_t size_ = 0;
  Stamp opened_;
};

}  // namespace velmora::input
