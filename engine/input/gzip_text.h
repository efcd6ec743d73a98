#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velmora::input {

// Whether a file's first bytes are those of gzip-compressed data.
bool IsGzip(std::string_view firstBytes);

// Whether this build can read gzip-compressed files (it links zlib).
bool CanReadGzip();

// The whole uncompressed content of gzip-compressed data (of one or more
// members), through zlib. The content is counted as it is inflated and
// refused before it grows beyond `mostBytes`. Throws InputError with the
// reason: larger than the limit (with `howToRaise`), damaged, cut short.
std::string InflateGzip(std::string_view compressed, std::uint64_t mostBytes, std::string_view howToRaise);

// The same from a file of `size` bytes (see CheckedFileSize), read in pieces.
std::string InflateGzipFile(const std::string& path, std::uint64_t size, std::uint64_t mostBytes,
                            std::string_view howToRaise);

}  // namespace velmora::input
