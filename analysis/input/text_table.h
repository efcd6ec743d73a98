#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/input/column_table.h"
#include "analysis/input/delimited_text.h"
#include "analysis/input/file_pieces.h"

namespace velmora::input {

inline constexpr std::size_t kMostRows = 1'000'000;
inline constexpr std::size_t kMostColumns = 100'000;

// How to read a text table besides what is detected.
struct TextTableOptions {
  DialectChoice dialect;
  bool header = true;                       // false: every record is data, the columns named V1, V2, ...
  std::vector<std::string> missingMarkers;  // cells read as missing besides "", NA, N/A, NaN, "." and "?"
  std::size_t mostCells = 250'000'000;      // the numbers held at once, 8 bytes each
  std::string cellLimit;  // where mostCells comes from and how to raise it, said when it is exceeded
};

// A number in a cell, with a decimal point or a decimal comma. With a
// decimal comma a point makes the cell text: "1.500" may be fifteen hundred
// written with a thousands separator.
bool ParseCell(std::string_view text, bool decimalComma, double& value);

// Whether `cell` is one of the built-in missing-value markers.
bool IsMissingMarker(std::string_view cell);

// A delimited text table of raw scores: a header row of names (or none),
// then one record per subject. A header one cell shorter than the rows
// means the first column holds row names without a header cell. Records
// whose cells are all empty are skipped as blank. A cell is a number (in the
// dialect's decimal mark, no thousands separators), missing, or text.
// Throws InputError naming the line and column of a ragged record, and when
// the rows exceed kMostRows, the columns kMostColumns or the cells
// options.mostCells, before the numbers are allocated. `source` of the
// result describes the dialect.
ColumnTable ReadTextTable(std::string_view text, const TextTableOptions& options);

// The same from a file, read twice in pieces through its one handle (first
// its shape, then its numbers) and never held whole. Throws InputError
// kChangedWhileRead when the second pass finds other records than the first
// counted, or the file's size or modification time changed; `betweenPasses`,
// when given, runs between the two.
ColumnTable ReadTextTableFile(InputFile& file, const TextTableOptions& options,
                              const std::function<void()>& betweenPasses = {});

}  // namespace velmora::input
