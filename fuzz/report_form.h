#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Checks of a report's form for the fuzz targets. Each gives a description
// of the first fault it finds, or the empty text when there is none.

// The lines of a text whose every line ends in `lineEnd`, without their line
// ends; a last line without its line end, or a CR or LF inside a line, gives
// the lines so far followed by "<bad line end>".
std::vector<std::string> SplitLines(std::string_view text, std::string_view lineEnd);

// The whole report: a non-empty date line, the two count lines with counts
// within 5-100 variables and 100-2,500 subjects, the two empty lines, the
// rules and header, one row per eigenvalue up to the lower tabulated
// variables level, the closing rule, the empty line and the closing notice.
std::string ReportFormFault(const std::vector<std::string>& lines);

// One row: 4 spaces, the number right-aligned in 3 characters, 15 spaces,
// "d.dddd", 15 spaces, ".dddd": 48 characters.
std::string RowFormFault(std::string_view row, std::int64_t number);

// A whole number right-aligned in `width` characters.
std::string PaddedNumber(std::int64_t value, std::size_t width);

// Prints the fault with the input that caused it and aborts, so that the
// fuzzer keeps the input as a crash.
void FailOnFault(const std::string& fault, std::string_view input);
