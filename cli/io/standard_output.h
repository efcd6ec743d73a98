#pragma once

#include <array>
#include <streambuf>
#include <string>

namespace velmora::cli {

// The program's standard output, written straight to its file descriptor so
// that the reason of a failed write (a full disk, a closed descriptor) is
// known and can be named; a stream over the C library's buffer only learns
// that it failed. After a failure every further write fails too.
class StandardOutputBuffer : public std::streambuf {
 public:
  StandardOutputBuffer();
  ~StandardOutputBuffer() override;

  StandardOutputBuffer(const StandardOutputBuffer&) = delete;
  StandardOutputBuffer& operator=(const StandardOutputBuffer&) = delete;

  // The reason the first failed write gave, in words; empty while none failed.
  const std::string& failure() const { return failure_; }

 protected:
  int_type overflow(int_type c) override;
  int sync() override;

 private:
  bool writeBuffered();

  std::array<char, 1 << 16> buffer_{};
  std::string failure_;
};

// Why the stream `out` failed: the reason its StandardOutputBuffer kept, or
// a general word for any other stream.
std::string OutputFailure(const std::ostream& out);

}  // namespace velmora::cli
