#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace velmora::input {

// The largest file read unless the user allows more.
inline constexpr std::uint64_t kDefaultMostFileMegabytes = 1024;

// The size of a file that may be read: a regular file no larger than
// `mostBytes`. Throws InputError naming the file and the reason (not there,
// a directory or device, too large: with the limit and `howToRaise`).
std::uint64_t CheckedFileSize(const std::string& path, std::uint64_t mostBytes, std::string_view howToRaise);

// Hands the file to `piece` in pieces of 1 MiB, never holding it whole; at
// most `size` bytes (the size checked before), so a file that grows while
// it is read stays within its limit.
void ReadInPieces(const std::string& path, std::uint64_t size,
                  const std::function<void(std::string_view)>& piece);

// The first `count` bytes of a file (fewer if it is shorter).
std::string ReadStart(const std::string& path, std::size_t count);

}  // namespace velmora::input
