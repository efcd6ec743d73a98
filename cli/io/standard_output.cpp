/*
 * A stream buffer that collects output in its own array and writes it with write() straight to
 * descriptor 1, keeping the first failure as text. Once a failure is kept, each later flush drops
 * its data and reports failure. OutputFailure reads the reason back from an ostream using this
 * buffer.
 */
#include "cli/io/standard_output.h"

#include <cerrno>
#include <ostream>
#include <system_error>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace velmora::cli {
namespace {

constexpr int kDescriptor = 1;

// Writes all of `size` bytes, going on after a partial write or a signal;
// gives 0 or the errno of the failure.
int WriteAll(const char* data, std::size_t size) {
  while (size > 0) {
#if defined(_WIN32)
    constexpr std::size_t kMostAtOnce = 1u << 30;  // _write takes an unsigned int count
    const int written =
        _write(kDescriptor, data, static_cast<unsigned>(size < kMostAtOnce ? size : kMostAtOnce));
#else
    const ssize_t written = write(kDescriptor, data, size);
#endif
    if (written < 0 && errno == EINTR) continue;
    // A write of zero bytes counts as EIO rather than looping; any other negative result gives its
    // errno.
    if (written <= 0) return written == 0 ? EIO : errno;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return 0;
}

std::string Reason(int error) {
  if (error == EBADF) return "it is closed";
  return std::error_code(error, std::generic_category()).message();
}

}  // namespace

StandardOutputBuffer::StandardOutputBuffer() {
  setp(buffer_.data(), buffer_.data() + buffer_.size());
}

StandardOutputBuffer::~StandardOutputBuffer() {
  writeBuffered();
}

bool StandardOutputBuffer::writeBuffered() {
  const char* start = pbase();
  const auto size = static_cast<std::size_t>(pptr() - start);
  // The put area is reset before writing, so the array is empty afterwards whether or not the
  // write succeeds.
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  if (!failure_.empty()) return false;
  if (const int error = WriteAll(start, size); error != 0) failure_ = Reason(error);
  return failure_.empty();
}

StandardOutputBuffer::int_type StandardOutputBuffer::overflow(int_type c) {
  // After the flush, the pending character becomes the first one of the emptied array.
  if (!writeBuffered()) return traits_type::eof();
  if (!traits_type::eq_int_type(c, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
  }
  return traits_type::not_eof(c);
}

int StandardOutputBuffer::sync() {
  return writeBuffered() ? 0 : -1;
}

std::string OutputFailure(const std::ostream& out) {
  const auto* buffer = dynamic_cast<const StandardOutputBuffer*>(out.rdbuf());
  // Any other stream buffer, or one with no failure kept, gives a generic reason.
  return buffer != nullptr && !buffer->failure().empty() ? buffer->failure() : "the stream failed";
}

}  // namespace velmora::cli
