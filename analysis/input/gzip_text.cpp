#include "analysis/input/gzip_text.h"

#include <array>
#include <functional>
#include <new>

#include "analysis/base/input_error.h"
#include "analysis/input/file_pieces.h"
#include "engine/number_forms.h"

#if defined(VELMORA_HAVE_ZLIB)
#include <zlib.h>
#endif

namespace velmora::input {

bool IsGzip(std::string_view firstBytes) {
  return firstBytes.starts_with("\x1f\x8b");
}

#if defined(VELMORA_HAVE_ZLIB)

namespace {

using analysis::InputError;

constexpr std::size_t kOutputPiece = std::size_t{64} << 10;
constexpr int kGzipWindow = 15 + 16;  // the largest window, gzip framing only

// Inflates the pieces it is given into one text within a limit.
class Inflater {
 public:
  Inflater(std::uint64_t mostBytes, std::string_view howToRaise)
      : mostBytes_(mostBytes), howToRaise_(howToRaise) {
    if (inflateInit2(&stream_, kGzipWindow) != Z_OK) throw std::bad_alloc();
  }
  ~Inflater() { inflateEnd(&stream_); }
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;

  void Feed(std::string_view piece) {
    // zlib takes its input through a non-const pointer but does not write it.
    stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.data()));
    stream_.avail_in = static_cast<uInt>(piece.size());
    while (stream_.avail_in > 0) {
      if (ended_) {
        // Another member follows: gzip files may be concatenated.
        if (inflateReset(&stream_) != Z_OK) throw InputError("its compressed data are damaged");
        ended_ = false;
      }
      std::array<Bytef, kOutputPiece> output{};
      stream_.next_out = output.data();
      stream_.avail_out = static_cast<uInt>(output.size());
      const int status = inflate(&stream_, Z_NO_FLUSH);
      if (status == Z_MEM_ERROR) throw std::bad_alloc();
      if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) {
        throw InputError(std::string("its compressed data are damaged (") +
                         (stream_.msg != nullptr ? stream_.msg : "inflate failed") + ")");
      }
      const std::size_t produced = output.size() - stream_.avail_out;
      if (text_.size() + produced > mostBytes_) {
        throw InputError("it holds more than " + WithThousands(mostBytes_) +
                         " bytes uncompressed, the limit" +
                         (howToRaise_.empty() ? "" : "; " + std::string(howToRaise_)));
      }
      text_.append(reinterpret_cast<const char*>(output.data()), produced);
      if (status == Z_STREAM_END) ended_ = true;
      if (status == Z_BUF_ERROR && produced == 0) break;
    }
  }

  std::string Finish() {
    if (!ended_) throw InputError("its compressed data are cut short");
    return std::move(text_);
  }

 private:
  z_stream stream_{};
  std::uint64_t mostBytes_;
  std::string_view howToRaise_;
  std::string text_;
  bool ended_ = false;
};

}  // namespace

bool CanReadGzip() {
  return true;
}

std::string InflateGzip(std::string_view compressed, std::uint64_t mostBytes, std::string_view howToRaise) {
  Inflater inflater(mostBytes, howToRaise);
  // zlib counts its input in 32-bit units.
  constexpr std::size_t kInputPiece = std::size_t{1} << 30;
  for (std::size_t at = 0; at < compressed.size(); at += kInputPiece)
    inflater.Feed(compressed.substr(at, kInputPiece));
  return inflater.Finish();
}

std::string InflateGzipFile(InputFile& file, std::uint64_t mostBytes, std::string_view howToRaise) {
  Inflater inflater(mostBytes, howToRaise);
  file.ReadInPieces([&](std::string_view piece) { inflater.Feed(piece); });
  std::string text = inflater.Finish();
  file.CheckUnchanged();
  return text;
}

#else

bool CanReadGzip() {
  return false;
}

namespace {
[[noreturn]] void RefuseGzip() {
  throw analysis::InputError(
      "this build of Velmora Analysis cannot read gzip-compressed files (it was built without zlib); "
      "uncompress it first");
}
}  // namespace

std::string InflateGzip(std::string_view, std::uint64_t, std::string_view) {
  RefuseGzip();
}

std::string InflateGzipFile(InputFile&, std::uint64_t, std::string_view) {
  RefuseGzip();
}

#endif

}  // namespace velmora::input
