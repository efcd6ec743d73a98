#include "cli/io/output_file.h"

#include <cerrno>
#include <cstdio>
#include <optional>
#include <random>
#include <system_error>

#include "analysis/base/quoted.h"
#include "cli/io/interrupt_cleanup.h"

#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace velmora::cli {
namespace {

namespace fs = std::filesystem;
using analysis::Quoted;

std::string LastSystemError() {
  return std::error_code(errno, std::generic_category()).message();
}

fs::path FolderOf(const fs::path& target) {
  const fs::path parent = target.parent_path();
  return parent.empty() ? fs::path(".") : parent;
}

// The most symbolic links followed from an output's name to its file, as
// the systems' own limits (40 on Linux, 32 on macOS) allow.
constexpr int kMostLinks = 32;

#if defined(_WIN32)
// The errno of the few failures a new file meets, for the one message path.
int ErrnoOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_ACCESS_DENIED:
      return EACCES;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return ENOENT;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    default:
      return EIO;
  }
}
#endif

// Created exclusively (fopen's "x" mode is missing from older C libraries),
// with the permissions a new file normally gets. On Windows it is shared for
// deletion, so that a console event can remove it while it is open.
std::FILE* OpenExclusive(const fs::path& path) {
#if defined(_WIN32)
  const HANDLE handle = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    errno = ErrnoOf(GetLastError());
    return nullptr;
  }
  const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
  if (descriptor == -1) CloseHandle(handle);
  std::FILE* stream = descriptor == -1 ? nullptr : _fdopen(descriptor, "wb");
  if (descriptor != -1 && stream == nullptr) _close(descriptor);
#else
  const int descriptor = open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
  std::FILE* stream = descriptor == -1 ? nullptr : fdopen(descriptor, "wb");
  if (descriptor != -1 && stream == nullptr) close(descriptor);
#endif
  return stream;
}

// A file beside the target that no other file has: hidden on POSIX, with a
// random part, and short, so that any name the folder takes for the target
// leaves room for it. It is created anew (never opened if it exists) so that
// no other file is written through it. It is removed when the object goes,
// on every path, unless it was renamed into place; and while it exists it is
// registered for removal should a signal stop the process (from the moment
// after its creation: a signal in the instant between leaves it behind).
class TemporaryFile {
 public:
  explicit TemporaryFile(const fs::path& target) {
    static std::mt19937_64 bits{std::random_device{}()};
    constexpr int kAttempts = 16;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
      char name[32];
      std::snprintf(name, sizeof name, ".velmora-%016llx.tmp", static_cast<unsigned long long>(bits()));
      path_ = FolderOf(target) / name;
      stream_ = OpenExclusive(path_);
      if (stream_ != nullptr) {
        registered_.emplace(path_);
        return;
      }
      if (errno != EEXIST) break;
    }
    throw OutputError("cannot create a file in the folder " + Quoted(FolderOf(target)) + ": " +
                      LastSystemError());
  }

  ~TemporaryFile() {
    if (stream_ != nullptr) std::fclose(stream_);
    std::error_code ignored;
    if (!renamed_) fs::remove(path_, ignored);
  }

  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  const fs::path& path() const { return path_; }
  std::FILE* stream() const { return stream_; }

  // Closes the stream; false, with errno set, when the last data could not be written.
  bool Close() {
    const bool closed = std::fclose(stream_) == 0;
    stream_ = nullptr;
    return closed;
  }

  void Renamed() { renamed_ = true; }

 private:
  fs::path path_;
  std::FILE* stream_ = nullptr;
  bool renamed_ = false;
  std::optional<RemovedOnInterrupt> registered_;  // declared last: given up after the file is removed
};

// Flushes the stream's data to the disk, so that the rename that follows
// never puts an incomplete file in the target's place after a power loss.
bool SyncToDisk(std::FILE* stream) {
  if (std::fflush(stream) != 0) return false;
#if defined(_WIN32)
  return _commit(_fileno(stream)) == 0;
#else
  return fsync(fileno(stream)) == 0;
#endif
}

// Renames `from` over `to`, replacing it in one step. POSIX rename does;
// on Windows std::filesystem::rename does with Microsoft's library
// (MoveFileExW with MOVEFILE_REPLACE_EXISTING) but other libraries have
// refused an existing target, so the call is made directly there.
std::error_code RenameOver(const fs::path& from, const fs::path& to) {
#if defined(_WIN32)
  if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return {};
  return {static_cast<int>(GetLastError()), std::system_category()};
#else
  std::error_code error;
  fs::rename(from, to, error);
  return error;
#endif
}

// The file a symbolic link leads to, through any chain of links, whether or
// not that file exists yet: the new file is written there and the link kept.
// Any other path is its own file.
fs::path LinkedFile(fs::path path) {
  std::error_code error;
  for (int links = 0; fs::is_symlink(fs::symlink_status(path, error)); ++links) {
    if (links == kMostLinks)
      throw OutputError("it is a chain of more than " + std::to_string(kMostLinks) + " symbolic links");
    const fs::path next = fs::read_symlink(path, error);
    if (error) throw OutputError("cannot read the symbolic link " + Quoted(path) + ": " + error.message());
    path = next.is_absolute() ? next : FolderOf(path) / next;
  }
  return path;
}

void CheckFolder(const fs::path& target) {
  const fs::path folder = FolderOf(target);
  std::error_code error;
  const fs::file_status status = fs::status(folder, error);
  if (status.type() == fs::file_type::not_found) {
    throw OutputError("the folder " + Quoted(folder) + " does not exist");
  }
  if (error) throw OutputError("cannot use the folder " + Quoted(folder) + ": " + error.message());
  if (!fs::is_directory(status)) throw OutputError(Quoted(folder) + " is not a folder");
  // A file made and removed again: the one sure test that the folder takes
  // new files (permissions, read-only file systems, quotas and ACLs alike).
  const TemporaryFile probe(target);
}

}  // namespace

OutputFile::OutputFile(fs::path target, std::span<const fs::path> inputs) : target_(std::move(target)) {
  if (target_.empty()) throw OutputError("no file name given");
  target_ = LinkedFile(target_);
  std::error_code error;
  const fs::file_status status = fs::status(target_, error);
  if (status.type() != fs::file_type::not_found) {
    if (error) throw OutputError(error.message());
    if (fs::is_directory(status)) throw OutputError("it is a folder");
    if (!fs::is_regular_file(status)) throw OutputError("it is not a regular file");
    if ((status.permissions() & fs::perms::owner_write) == fs::perms::none) {
      throw OutputError("it is read-only");
    }
    for (const fs::path& input : inputs) {
      if (fs::equivalent(target_, input, error)) {
        throw OutputError("it is the input file " + Quoted(input) + ", which would be overwritten");
      }
    }
  }
  CheckFolder(target_);
}

std::string OutputFile::Replace(std::string_view content) const {
  std::optional<TemporaryFile> file;
  try {
    file.emplace(target_);
  } catch (const CliError& failure) {
    return failure.what();
  }
  if (whileWriting != nullptr) whileWriting();
  std::string problem;
  if (std::fwrite(content.data(), 1, content.size(), file->stream()) != content.size() ||
      !SyncToDisk(file->stream())) {
    problem = LastSystemError();
  }
  if (!file->Close() && problem.empty()) problem = LastSystemError();
  if (!problem.empty()) return problem;
  // The replacement keeps the permissions the user gave the old file; a
  // file system that cannot set them keeps the defaults, which is no loss.
  std::error_code error;
  const fs::file_status old = fs::status(target_, error);
  if (!error && fs::exists(old)) fs::permissions(file->path(), old.permissions(), error);
  error = RenameOver(file->path(), target_);
  if (error) return error.message();
  file->Renamed();
  return {};
}

void (*OutputFile::whileWriting)() = nullptr;

}  // namespace velmora::cli
