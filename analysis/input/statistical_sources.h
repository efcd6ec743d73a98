/*
 * Adapts the input to ReadStat's seek and read callbacks. ByteSource turns a ReadStat whence and
 * offset into an absolute position checked against size(), and its two subclasses carry out the
 * move and the reads, either over a string_view in memory or over an InputFile. Each subclass
 * keeps its own position_, which Seek reads for READSTAT_SEEK_CUR, so reads and seeks must go
 * through the same object. Reads are clamped to size(), so none passes the end.
 */
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include <readstat.h>

#include "analysis/base/input_error.h"
#include "analysis/input/file_pieces.h"

namespace velmora::input {

// Where ReadStat's reads and seeks go: the file's content in memory, or the
// file itself, never beyond the size checked before.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual std::int64_t size() const = 0;
  // The new position, or -1 when it lies outside the content.
  virtual std::int64_t SeekTo(std::int64_t position) = 0;
  virtual std::int64_t position() const = 0;
  // The bytes read (0 at the end), or -1.
  virtual std::int64_t Read(char* buffer, std::size_t bytes) = 0;

  // Resolves whence to a base: 0 for SEEK_SET, the current position for SEEK_CUR, and size()
  // otherwise. A target before 0 or past size() gives -1 without moving, while one equal to size()
  // is allowed. For example, with size 100 and position 40, offset -50 with SEEK_CUR gives -10 and
  // so -1.
  std::int64_t Seek(std::int64_t offset, readstat_io_flags_t whence) {
    const std::int64_t base = whence == READSTAT_SEEK_SET   ? 0
                              : whence == READSTAT_SEEK_CUR ? position()
                                                            : size();
    const std::int64_t target = base + offset;
    return target < 0 || target > size() ? -1 : SeekTo(target);
  }
};

class MemorySource : public ByteSource {
 public:
  explicit MemorySource(std::string_view content) : content_(content) {}
  std::int64_t size() const override { return static_cast<std::int64_t>(content_.size()); }
  // Takes the position as given, since Seek has already kept it within 0 to size().
  std::int64_t SeekTo(std::int64_t position) override { return position_ = position; }
  std::int64_t position() const override { return position_; }
  std::int64_t Read(char* buffer, std::size_t bytes) override {
    // Copies at most what is left after position_. With 10 bytes of content at position 7, a
    // request for 8 copies 3, and at the end it copies 0.
    const std::size_t count = std::min(bytes, content_.size() - static_cast<std::size_t>(position_));
    std::copy_n(content_.data() + position_, count, buffer);
    position_ += static_cast<std::int64_t>(count);
    return static_cast<std::int64_t>(count);
  }

 private:
  std::string_view content_;
  std::int64_t position_ = 0;
};

class FileSource : public ByteSource {
 public:
  explicit FileSource(InputFile& file) : file_(file) {}
  std::int64_t size() const override { return static_cast<std::int64_t>(file_.size()); }
  std::int64_t SeekTo(std::int64_t position) override {
    // position_ moves only when the file's own seek succeeds, so it keeps matching the handle.
    if (!file_.Seek(static_cast<std::uint64_t>(position))) return -1;
    return position_ = position;
  }
  std::int64_t position() const override { return position_; }
  std::int64_t Read(char* buffer, std::size_t bytes) override {
    // Asks the file for no more than the bytes up to size(), the size checked before.
    const auto count = static_cast<std::size_t>(
        std::min<std::int64_t>(static_cast<std::int64_t>(bytes), size() - position_));
    try {
      const std::size_t got = file_.Read(buffer, count);
      // Advances by what was actually read, which may be fewer bytes than were asked for.
      position_ += static_cast<std::int64_t>(got);
      return static_cast<std::int64_t>(got);
    } catch (const analysis::InputError&) {
      return -1;  // no exception may cross ReadStat's C code
    }
  }

 private:
  InputFile& file_;
  std::int64_t position_ = 0;
};

}  // namespace velmora::input
