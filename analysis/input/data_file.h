#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "analysis/input/column_table.h"
#include "analysis/input/text_table.h"

namespace velmora::input {

// The memory a cell of data takes at most, in bytes: 8 for its number as
// read, 8 for the copy of the analysed rows the correlations are computed
// from, and 8 for the room a statistical file's columns take to grow.
inline constexpr std::uint64_t kBytesPerCell = 24;

// The most memory a data file's numbers may take unless the user allows more.
inline constexpr std::uint64_t kDefaultMostMemoryMegabytes = 2048;

struct DataFileOptions {
  TextTableOptions text;        // text.mostCells and text.cellLimit are what the memory limit sets
  std::uint64_t mostBytes = 0;  // the largest file read
  std::string howToRaise;       // said when a file is larger, e.g. "allow more with --max-file-mb N"
  std::string sheet;            // a spreadsheet's sheet by name or position from 1; empty: the first
};

// Options whose cells are bounded by `mostMemoryBytes` (kBytesPerCell each),
// `howToRaise` said when a file holds more.
void LimitMemory(DataFileOptions& options, std::uint64_t mostMemoryBytes, std::string_view howToRaise);

// Reads a data file of raw scores into named columns with the reader its
// content asks for: SPSS, Stata and SAS files and spreadsheets by their
// first bytes (or, when these show no format, by their extension), files
// of known kinds that are not read refused with the way on, gzip-compressed
// text inflated, anything else as a delimited text table. Throws
// InputError naming the file.
ColumnTable ReadDataFile(const std::string& path, const DataFileOptions& options);

}  // namespace velmora::input
