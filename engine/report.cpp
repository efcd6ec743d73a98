/*
 * Builds the report's lines from the counts, the date texts and table values, each without its
 * line end. Counts are right-aligned through RightAligned so the columns line up.
 */
#include "engine/report.h"

#include "engine/number_forms.h"
#include "engine/text_functions.h"

namespace velmora {

std::string DateLine(const DateTexts& now) {
  return now.shortDate + "   " + now.longTime;
}

std::string VariablesLine(std::int64_t variables) {
  return "Number of variables: " + RightAligned(variables, 4);
}

std::string SubjectsLine(std::int64_t subjects) {
  return "Number of subjects:  " + RightAligned(subjects, 4);
}

// A number wider than 3 digits keeps only its last 3, because RightAligned keeps only the last
// width characters.
std::string ReportRow(std::int64_t eigenvalue, double randomEigenvalue, double standardError) {
  const std::string gap(15, ' ');
  return "    " + RightAligned(eigenvalue, 3) + gap + Format(randomEigenvalue, NumberForm::ZeroPointFour) +
         gap + Format(standardError, NumberForm::PointFour);
}

}  // namespace velmora
