#include "analysis/input/file_pieces.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "analysis/base/input_error.h"
#include "engine/number_forms.h"

namespace velmora::input {
namespace {

constexpr std::size_t kPieceBytes = std::size_t{1} << 20;
constexpr std::uint64_t kMegabyte = std::uint64_t{1} << 20;

std::string Named(const std::string& path) {
  return "'" + path + "'";
}

void CheckSize(const std::string& path, std::uint64_t size, std::uint64_t mostBytes,
               std::string_view howToRaise) {
  if (size > mostBytes) {
    throw analysis::InputError(Named(path) + " holds " + WithThousands((size + kMegabyte - 1) / kMegabyte) +
                               " MB, more than the " + WithThousands(mostBytes / kMegabyte) +
                               " MB read at most; " + std::string(howToRaise));
  }
}

}  // namespace

std::uint64_t CheckedFileSize(const std::string& path, std::uint64_t mostBytes, std::string_view howToRaise) {
  std::error_code error;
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
  CheckSize(path, size, mostBytes, howToRaise);
  return size;
}

std::string ReadStart(const std::string& path, std::size_t count) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw analysis::InputError("cannot read " + Named(path) + ": " + std::strerror(errno));
  std::string start(count, '\0');
  file.read(start.data(), static_cast<std::streamsize>(count));
  start.resize(static_cast<std::size_t>(file.gcount()));
  return start;
}

InputFile::InputFile(const std::string& path, std::uint64_t mostBytes, std::string_view howToRaise)
    : path_(path) {
  CheckedFileSize(path, mostBytes, howToRaise);
  file_.reset(std::fopen(path.c_str(), "rb"));
  if (!file_) throw analysis::InputError("cannot read " + Named(path) + ": " + std::strerror(errno));
  // The size that counts is the opened file's: the path may name another by now.
  opened_ = StampNow();
  size_ = opened_.size;
  CheckSize(path, size_, mostBytes, howToRaise);
}

InputFile::Stamp InputFile::StampNow() const {
  Stamp stamp;
#if defined(_WIN32)
  struct _stat64 status {};
  if (_fstat64(_fileno(file_.get()), &status) != 0) {
    throw analysis::InputError("cannot read " + Named(path_) + ": " + std::strerror(errno));
  }
  stamp.modifiedSeconds = status.st_mtime;
#else
  struct stat status {};
  if (fstat(fileno(file_.get()), &status) != 0) {
    throw analysis::InputError("cannot read " + Named(path_) + ": " + std::strerror(errno));
  }
#if defined(__APPLE__)
  stamp.modifiedSeconds = status.st_mtimespec.tv_sec;
  stamp.modifiedNanoseconds = status.st_mtimespec.tv_nsec;
#else
  stamp.modifiedSeconds = status.st_mtim.tv_sec;
  stamp.modifiedNanoseconds = status.st_mtim.tv_nsec;
#endif
#endif
  stamp.size = static_cast<std::uint64_t>(status.st_size);
  return stamp;
}

bool InputFile::Seek(std::uint64_t position) {
  if (position > size_) return false;
  // The C library may serve a seek from the bytes it holds; a pass over a
  // file changed since would then mix them with the new ones, unseen by the
  // checks. Dropping them makes every pass read the file as it is.
  std::fflush(file_.get());
#if defined(_WIN32)
  return _fseeki64(file_.get(), static_cast<__int64>(position), SEEK_SET) == 0;
#else
  return fseeko(file_.get(), static_cast<off_t>(position), SEEK_SET) == 0;
#endif
}

std::size_t InputFile::Read(char* buffer, std::size_t bytes) {
  const std::size_t got = std::fread(buffer, 1, bytes, file_.get());
  if (got < bytes && std::ferror(file_.get()) != 0) {
    throw analysis::InputError("cannot read " + Named(path_) + ": " + std::strerror(errno));
  }
  return got;
}

std::string InputFile::Start(std::size_t count) {
  if (!Seek(0)) throw analysis::InputError("cannot read " + Named(path_) + ": " + std::strerror(errno));
  std::string start(static_cast<std::size_t>(std::min<std::uint64_t>(count, size_)), '\0');
  start.resize(Read(start.data(), start.size()));
  return start;
}

void InputFile::ReadInPieces(const std::function<void(std::string_view)>& piece) {
  if (!Seek(0)) throw analysis::InputError("cannot read " + Named(path_) + ": " + std::strerror(errno));
  std::vector<char> buffer(kPieceBytes);
  std::uint64_t left = size_;
  while (left > 0) {
    const std::size_t got =
        Read(buffer.data(), static_cast<std::size_t>(std::min<std::uint64_t>(left, kPieceBytes)));
    if (got == 0) break;
    left -= got;
    piece(std::string_view(buffer.data(), got));
  }
  if (left > 0) RefuseChanged();  // cut short since it was opened
}

void InputFile::CheckUnchanged() const {
  if (StampNow() != opened_) RefuseChanged();
}

void InputFile::RefuseChanged() {
  throw analysis::InputError(std::string(kChangedWhileRead));
}

}  // namespace velmora::input
