#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "input/column_table.h"
#include "input/text_table.h"

namespace velmora::input {

// What a data file holds, told by its first bytes rather than its name.
enum class FileKind { Text, Spss, SpssPortable, Stata, Sas, SasTransport };

FileKind RecogniseFile(std::string_view start);

// "an SPSS data file", "a Stata data file", ...
std::string_view FileKindName(FileKind kind);

struct DataFileOptions {
  TextTableOptions text;
  std::uint64_t mostBytes = 0;  // the largest file read
  std::string howToRaise;       // said when a file is larger, e.g. "allow more with --max-file-mb N"
};

// Reads a data file of raw scores into named columns, with the reader its
// content asks for. Throws InputError naming the file.
ColumnTable ReadDataFile(const std::string& path, const DataFileOptions& options);

}  // namespace velmora::input
