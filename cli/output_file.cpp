#include "cli/output_file.h"

#include <cerrno>
#include <cstdio>
#include <random>
#include <system_error>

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

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

std::string LastSystemError() { return std::error_code(errno, std::generic_category()).message(); }

fs::path FolderOf(const fs::path& target) {
  const fs::path parent = target.parent_path();
  return parent.empty() ? fs::path(".") : parent;
}

// A file beside the target that no other file has: the target's name,
// hidden on POSIX, with a random part. It is created anew (never opened if it
// exists) so that no other file is written through it.
struct NewFile {
  fs::path path;
  std::FILE* stream = nullptr;
};

// Created with O_EXCL (fopen's "x" mode is missing from older C libraries),
// with the permissions a new file normally gets.
std::FILE* OpenExclusive(const fs::path& path) {
#if defined(_WIN32)
  const int descriptor = _wopen(path.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY, _S_IREAD | _S_IWRITE);
  std::FILE* stream = descriptor == -1 ? nullptr : _fdopen(descriptor, "wb");
  if (descriptor != -1 && stream == nullptr) _close(descriptor);
#else
  const int descriptor = open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
  std::FILE* stream = descriptor == -1 ? nullptr : fdopen(descriptor, "wb");
  if (descriptor != -1 && stream == nullptr) close(descriptor);
#endif
  return stream;
}

NewFile CreateBeside(const fs::path& target) {
  static std::mt19937_64 bits{std::random_device{}()};
  constexpr int kAttempts = 16;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, ".%016llx.tmp", static_cast<unsigned long long>(bits()));
    fs::path name = ".";  // built as a path: on Windows a name need not fit the narrow code page
    name += target.filename();
    name += suffix;
    const fs::path path = FolderOf(target) / name;
    if (std::FILE* stream = OpenExclusive(path)) return {path, stream};
    if (errno != EEXIST) break;
  }
  throw OutputFileError("cannot create a file in the folder " + Quoted(FolderOf(target)) + ": " + LastSystemError());
}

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

void CheckFolder(const fs::path& target) {
  const fs::path folder = FolderOf(target);
  std::error_code error;
  const fs::file_status status = fs::status(folder, error);
  if (status.type() == fs::file_type::not_found) {
    throw OutputFileError("the folder " + Quoted(folder) + " does not exist");
  }
  if (error) throw OutputFileError("cannot use the folder " + Quoted(folder) + ": " + error.message());
  if (!fs::is_directory(status)) throw OutputFileError(Quoted(folder) + " is not a folder");
  // A file made and removed again: the one sure test that the folder takes
  // new files (permissions, read-only file systems, quotas and ACLs alike).
  const NewFile probe = CreateBeside(target);
  std::fclose(probe.stream);
  fs::remove(probe.path, error);
}

}  // namespace

OutputFile::OutputFile(fs::path target, std::span<const fs::path> inputs) : target_(std::move(target)) {
  if (target_.empty()) throw OutputFileError("no file name given");
  std::error_code error;
  if (fs::is_symlink(fs::symlink_status(target_, error))) {
    // A link to nothing is left to be replaced by the new file.
    if (fs::path linked = fs::canonical(target_, error); !error) target_ = std::move(linked);
  }
  const fs::file_status status = fs::status(target_, error);
  if (status.type() != fs::file_type::not_found) {
    if (error) throw OutputFileError(error.message());
    if (fs::is_directory(status)) throw OutputFileError("it is a folder");
    if (!fs::is_regular_file(status)) throw OutputFileError("it is not a regular file");
    if ((status.permissions() & fs::perms::owner_write) == fs::perms::none) {
      throw OutputFileError("it is read-only");
    }
    for (const fs::path& input : inputs) {
      if (fs::equivalent(target_, input, error)) {
        throw OutputFileError("it is the input file " + Quoted(input) + ", which would be overwritten");
      }
    }
  }
  CheckFolder(target_);
}

std::string OutputFile::Replace(std::string_view content) const {
  NewFile file;
  try {
    file = CreateBeside(target_);
  } catch (const OutputFileError& failure) {
    return failure.what();
  }
  std::string problem;
  if (std::fwrite(content.data(), 1, content.size(), file.stream) != content.size() || !SyncToDisk(file.stream)) {
    problem = LastSystemError();
  }
  if (std::fclose(file.stream) != 0 && problem.empty()) problem = LastSystemError();
  std::error_code error;
  if (problem.empty()) {
    // The replacement keeps the permissions the user gave the old file; a
    // file system that cannot set them keeps the defaults, which is no loss.
    const fs::file_status old = fs::status(target_, error);
    if (!error && fs::exists(old)) fs::permissions(file.path, old.permissions(), error);
    error = RenameOver(file.path, target_);
    if (!error) return {};
    problem = error.message();
  }
  fs::remove(file.path, error);
  return problem;
}

}  // namespace velmora::cli
