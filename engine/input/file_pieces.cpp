/*
 * Guards and performs the reading of input files. CheckedFileSize refuses anything but a regular
 * file within the byte limit and returns its size. ReadInPieces then treats that size as the most
 * it will read, passing the content on one 1 MiB buffer at a time, while ReadStart reads only a
 * file's head. Every refusal is an InputError with the path in quotes.
 */
#include "engine/input/file_pieces.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/analysis/input_error.h"
#include "engine/number_forms.h"

namespace velmora::input {
namespace {

constexpr std::size_t kPieceBytes = std::size_t{1} << 20;
constexpr std::uint64_t kMegabyte = std::uint64_t{1} << 20;

std::string Named(const std::string& path) {
  return "'" + path + "'";
}

std::ifstream Opened(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  // The reason comes from errno as set by the failed open.
  if (!file) throw analysis::InputError("cannot read " + Named(path) + ": " + std::strerror(errno));
  return file;
}

}  // namespace

std::uint64_t CheckedFileSize(const std::string& path, std::uint64_t mostBytes, std::string_view howToRaise) {
  std::error_code error;
  // The error_code overloads turn a missing or unreadable path into an InputError rather than a
  // filesystem exception; status follows symbolic links.
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  if (error) throw analysis::InputError("cannot read " + Named(path) + ": " + error.message());
  if (std::filesystem::is_directory(status)) {
    throw analysis::InputError("cannot read " + Named(path) + ": it is a directory");
  }
  if (!std::filesystem::is_regular_file(status)) {
    // A device or pipe has no size to check before reading: it could be endless.
    throw analysis::InputError("cannot read " + Named(path) + ": it is not a regular file");
  }
  const std::uint64_t size = std::filesystem::file_size(path, error);
  if (error) throw analysis::InputError("cannot read " + Named(path) + ": " + error.message());
  if (size > mostBytes) {
    // The size is rounded up and the limit down, so a file one byte over a 1 MiB limit reports "2
    // MB, more than the 1 MB".
    throw analysis::InputError(Named(path) + " holds " + WithThousands((size + kMegabyte - 1) / kMegabyte) +
                               " MB, more than the " + WithThousands(mostBytes / kMegabyte) +
                               " MB read at most; " + std::string(howToRaise));
  }
  return size;
}

void ReadInPieces(const std::string& path, std::uint64_t size,
                  const std::function<void(std::string_view)>& piece) {
  std::ifstream file = Opened(path);
  std::vector<char> buffer(kPieceBytes);
  std::uint64_t left = size;
  // The loop ends once `size` bytes are passed on, even if the file has grown since it was
  // checked.
  while (left > 0 && file) {
    file.read(buffer.data(), static_cast<std::streamsize>(std::min<std::uint64_t>(left, kPieceBytes)));
    const auto got = static_cast<std::size_t>(file.gcount());
    // A file that shrank ends the loop here without an error.
    if (got == 0) break;
    left -= got;
    piece(std::string_view(buffer.data(), got));
  }
  // Reaching the end early sets only eof and fail, so just a hard read error counts as a failure.
  if (file.bad()) throw analysis::InputError("cannot read " + Named(path) + ": " + std::strerror(errno));
}

std::string ReadStart(const std::string& path, std::size_t count) {
  std::ifstream file = Opened(path);
  std::string start(count, '\0');
  file.read(start.data(), static_cast<std::streamsize>(count));
  // A file shorter than `count` gives a shorter string, not an error.
  start.resize(static_cast<std::size_t>(file.gcount()));
  return start;
}

}  // namespace velmora::input
