#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace velmora::input {

// One column of a data file as read, before anything is chosen for analysis.
struct Column {
  std::string name;            // as the file gives it; empty when it gives none
  bool text = false;           // holds cells that are neither numbers nor missing markers
  std::vector<double> values;  // one per row; a quiet NaN marks a missing cell (or a text cell)
  std::string firstText;  // text columns: the first text cell and where it is, "'P001' at line 2, column 1"
  // Formatted as dates or times in the file; the values stay as the file
  // counts them (spreadsheets: days since 1899-12-30; statistical files:
  // days, seconds or milliseconds from their own starting points).
  bool date = false;
  bool clock = false;  // with date: a time of day or a duration rather than a point in the calendar
  std::string format;  // statistical files: the variable's display format as given, "DATE11", "%td"
  // Files that mark missing values themselves (statistical files): the
  // markers this column's missing cells held, in the order first met:
  // "system-missing", ".a", "declared -99", "declared -999 to -900".
  std::vector<std::string> missingMarkers;
};

// A data file read into named columns of equal length: what every reader
// (text tables, statistical files) hands to the column choice and the
// missing-value rules.
struct ColumnTable {
  std::string source;  // how the file was read, fit to print: "semicolon-separated text, decimal comma"
  bool ownMissingMarkers = false;  // the file marks missing values itself (see Column::missingMarkers)
  std::size_t rows = 0;
  std::vector<Column> columns;
};

}  // namespace velmora::input
