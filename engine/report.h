#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velmora {

// The current local date and time in the user's forms, read at one instant.
struct DateTexts {
  std::string shortDate;
  std::string longTime;
};

// The fixed lines and the line builders of the report. None of them carries
// its line end; Calculate appends it.

inline constexpr std::string_view kReportRule =
    "++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++";
inline constexpr std::string_view kReportHeader = "Eigenvalue #     Random Eigenvalue     Standard Error";
inline constexpr std::string_view kClosingNotice =
    "Velmora Analysis (Version 2.0) [Computer software]. Factors whose actual eigenvalues exceed the "
    "random eigenvalues above are retained.";

// The current date in the short form, three spaces, the time in the long form.
std::string DateLine(const DateTexts& now);

// "Number of variables: " and the count right-aligned in 4 characters.
std::string VariablesLine(std::int64_t variables);

// "Number of subjects:  " and the count right-aligned in 4 characters.
std::string SubjectsLine(std::int64_t subjects);

// One eigenvalue's row: its number right-aligned in 3 characters after 4
// spaces, then the random eigenvalue ("0.0000") and its standard error
// (".0000"), each after 15 spaces.
std::string ReportRow(std::int64_t eigenvalue, double randomEigenvalue, double standardError);

}  // namespace velmora
