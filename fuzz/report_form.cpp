/*
 * Checks a report's text form for the fuzz targets, field by field, reading no value but the two
 * counts. SplitLines breaks the output into lines. ReportFormFault then checks the fixed head and
 * takes the row count from the variables count. It checks each row through RowFormFault and
 * PaddedNumber, then the fixed tail. FailOnFault turns a non-empty fault text into a printed input
 * and an abort.
 */
#include "fuzz/report_form.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/report.h"

namespace {

constexpr std::int64_t kMinVariables = 5;
constexpr std::int64_t kMaxVariables = 100;
constexpr std::int64_t kMinSubjects = 100;
constexpr std::int64_t kMaxSubjects = 2500;
// Rows come only at multiples of this step, so the row count is the variables count rounded down
// to one: 37 variables give 35 rows.
constexpr std::int64_t kVariablesStep = 5;  // tabulated variables levels: 5, 10, ..., 100

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

bool allDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), isDigit);
}

bool allSpaces(std::string_view text) {
  return text.find_first_not_of(' ') == std::string_view::npos;
}

// The count at the end of a count line, or -1 when the line is not
// `label` followed by a count right-aligned in 4 characters.
std::int64_t countOf(std::string_view line, std::string_view label) {
  // The line must be exactly the label plus a 4-character field; both labels passed below are 21
  // characters long, so both count lines are 25 long and their counts line up.
  if (!line.starts_with(label) || line.size() != label.size() + 4) return -1;
  const std::string_view field = line.substr(label.size());
  const std::size_t digits = field.find_first_not_of(' ');
  // An all-space field, a non-digit after the padding or a leading zero such as "  05" or "   0"
  // gives -1, so any count returned is between 1 and 9999.
  if (digits == std::string_view::npos || !allDigits(field.substr(digits)) || field[digits] == '0') return -1;
  return std::stoll(std::string(field.substr(digits)));
}

std::string fault(std::size_t lineIndex, std::string_view what, std::string_view line) {
  return "line " + std::to_string(lineIndex + 1) + ": " + std::string(what) + ": \"" + std::string(line) +
         "\"";
}

}  // namespace

// Consecutive line ends give empty lines, and a text ending in its line end adds no empty line
// after the last; for "a\nb" with line end "\n" the result is "a", then "<bad line end>".
std::vector<std::string> SplitLines(std::string_view text, std::string_view lineEnd) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const std::size_t end = text.find(lineEnd);
    const std::string_view line = text.substr(0, end);
    if (end == std::string_view::npos || line.find_first_of("\r\n") != std::string_view::npos) {
      lines.emplace_back("<bad line end>");
      return lines;
    }
    lines.emplace_back(line);
    text.remove_prefix(end + lineEnd.size());
  }
  return lines;
}

std::string PaddedNumber(std::int64_t value, std::size_t width) {
  const std::string digits = std::to_string(value);
  // A number as wide as `width` or wider comes back unpadded: 7 in 3 gives "  7", 1234 in 3 gives
  // "1234".
  return digits.size() >= width ? digits : std::string(width - digits.size(), ' ') + digits;
}

std::string RowFormFault(std::string_view row, std::int64_t number) {
  // The fields sit at fixed offsets: the number at 4-6, the eigenvalue at 22-27, the standard
  // error at 43-47, with spaces before and between them.
  if (row.size() != 48) return "row of " + std::to_string(row.size()) + " characters";
  const std::string_view index = row.substr(4, 3);
  const std::string_view eigenvalue = row.substr(22, 6);
  const std::string_view standardError = row.substr(43, 5);
  if (!allSpaces(row.substr(0, 4)) || index != PaddedNumber(number, 3)) return "row number";
  if (!allSpaces(row.substr(7, 15)) || !allSpaces(row.substr(28, 15))) return "row spacing";
  if (!isDigit(eigenvalue[0]) || eigenvalue[1] != '.' || !allDigits(eigenvalue.substr(2))) {
    return "random eigenvalue form";
  }
  if (standardError[0] != '.' || !allDigits(standardError.substr(1))) return "standard error form";
  return {};
}

std::string ReportFormFault(const std::vector<std::string>& lines) {
  constexpr std::size_t kHeadLines = 8;
  constexpr std::size_t kTailLines = 3;
  // Eight head and three tail lines are the fewest any report has, so every index up to lines[7]
  // read below exists.
  if (lines.size() < kHeadLines + kTailLines) return "report of " + std::to_string(lines.size()) + " lines";
  // The date line is not parsed; it need only be non-empty and hold three spaces in a row.
  if (lines[0].empty() || lines[0].find("   ") == std::string::npos) return fault(0, "date line", lines[0]);
  const std::int64_t variables = countOf(lines[1], "Number of variables: ");
  if (variables < kMinVariables || variables > kMaxVariables) return fault(1, "variables line", lines[1]);
  const std::int64_t subjects = countOf(lines[2], "Number of subjects:  ");
  if (subjects < kMinSubjects || subjects > kMaxSubjects) return fault(2, "subjects line", lines[2]);
  if (!lines[3].empty() || !lines[4].empty())
    return fault(3, "empty lines after the counts", lines[3] + lines[4]);
  if (lines[5] != velmora::kReportRule) return fault(5, "rule", lines[5]);
  if (lines[6] != velmora::kReportHeader) return fault(6, "header", lines[6]);
  if (lines[7] != velmora::kReportRule) return fault(7, "rule", lines[7]);

  // Integer division rounds down to the tabulated level: 100 variables give 100 rows, 99 give 95.
  const auto rows = static_cast<std::size_t>(variables / kVariablesStep * kVariablesStep);
  // Once the size matches, the closing rule, empty line and notice read at tail, tail + 1 and tail
  // + 2 all exist.
  if (lines.size() != kHeadLines + rows + kTailLines) {
    return "report of " + std::to_string(lines.size()) + " lines for " + std::to_string(variables) +
           " variables";
  }
  for (std::size_t i = 0; i < rows; ++i) {
    const std::string& row = lines[kHeadLines + i];
    const std::string rowFault = RowFormFault(row, static_cast<std::int64_t>(i + 1));
    if (!rowFault.empty()) return fault(kHeadLines + i, rowFault, row);
  }
  const std::size_t tail = kHeadLines + rows;
  if (lines[tail] != velmora::kReportRule) return fault(tail, "closing rule", lines[tail]);
  if (!lines[tail + 1].empty()) return fault(tail + 1, "empty line before the notice", lines[tail + 1]);
  if (lines[tail + 2] != velmora::kClosingNotice) return fault(tail + 2, "closing notice", lines[tail + 2]);
  return {};
}

void FailOnFault(const std::string& fault, std::string_view input) {
  if (fault.empty()) return;
  // Bytes outside printable ASCII, the quote and the backslash are written as \xNN, so the input
  // shows on stderr as one quoted line.
  std::fprintf(stderr, "Fault: %s\nInput (%zu bytes): \"", fault.c_str(), input.size());
  for (const char c : input) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7f && c != '"' && c != '\\') {
      std::fputc(c, stderr);
    } else {
      std::fprintf(stderr, "\\x%02x", byte);
    }
  }
  std::fputs("\"\n", stderr);
  std::abort();
}
