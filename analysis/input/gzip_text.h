#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "analysis/input/file_pieces.h"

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

// The same from an open file, read in pieces; a file changed meanwhile is
// refused.
std::string InflateGzipFile(InputFile& file, std::uint64_t mostBytes, std::string_view howToRaise);

}  // namespace velmora::input
