#include "engine/calculate.h"

#include "engine/number_forms.h"
#include "engine/text_functions.h"

namespace velmora {
namespace {

constexpr std::string_view kSubjectsMessage = "Number of subjects must be 100-2,500";
constexpr std::string_view kVariablesMessage = "Number of variables must be 5-100.";

// Characters of the report beyond its rows: the head and tail lines with the
// closing notice. Enough that the report is written without reallocating.
constexpr std::size_t kHeadAndTailCharacters = 512;
constexpr std::size_t kRowCharacters = 50;  // 48 and the line end

bool within(std::int64_t value, std::int64_t min, std::int64_t max) {
  return value >= min && value <= max;
}

// The head: date line, the two counts with two empty lines after them, and
// the column header between two rules.
void writeHead(std::string& report, std::string_view eol, std::int64_t v, std::int64_t s,
               const DateTexts& now) {
  report.append(DateLine(now)).append(eol);
  report.append(VariablesLine(v)).append(eol);
  report.append(SubjectsLine(s)).append(eol).append(eol).append(eol);
  for (const std::string_view line : {kReportRule, kReportHeader, kReportRule})
    report.append(line).append(eol);
}

// One row per listed eigenvalue: the random eigenvalue, then its standard
// error, each interpolated on the grid around the study.
void writeRows(std::string& report, std::int64_t v, std::int64_t s, EntryReader read) {
  const GridBracket grid = Bracket(v, s);
  for (std::int64_t i = 1; i <= grid.listedEigenvalues(); ++i) {
    const double eigenvalue = Interpolate(Table::RandomEigenvalues, grid, v, s, i, read);
    const double standardError = Interpolate(Table::StandardErrors, grid, v, s, i, read);
    report.append(ReportRow(i, eigenvalue, standardError)).append(EndOfLine());
  }
}

// The closing rule, an empty line and the closing notice.
void writeTail(std::string& report, std::string_view eol) {
  report.append(kReportRule).append(EndOfLine()).append(eol);
  report.append(kClosingNotice).append(EndOfLine());
}

// The head and tail lines end in the window's line end, the rows and the
// closing notice in the platform's; both are CR LF.
std::string writeReport(std::string_view eol, std::int64_t v, std::int64_t s, const DateTexts& now,
                        EntryReader read) {
  std::string report;
  report.reserve(kHeadAndTailCharacters + static_cast<std::size_t>(v) * kRowCharacters);
  writeHead(report, eol, v, s, now);
  writeRows(report, v, s, read);
  writeTail(report, eol);
  return report;
}

}  // namespace

CalculateOutcome Calculate(const WindowState& state, std::string_view variablesText,
                           std::string_view subjectsText, const DateTexts& now, EntryReader read) {
  CalculateOutcome outcome;
  const std::int64_t subjects = ReadCount(subjectsText);
  if (within(subjects, state.SubMin, state.SubMax)) {
    outcome.Subs = subjects;
  } else {
    outcome.rejections.push_back({kSubjectsMessage, Rejection::Beep::BeforeMessage, InputField::Subjects});
  }
  // The number of variables is checked whatever became of the subjects; its
  // message comes before its beep, the reverse of the subjects'.
  const std::int64_t variables = ReadCount(variablesText);
  if (within(variables, state.VarMin, state.VarMax)) {
    outcome.Vars = variables;
  } else {
    outcome.rejections.push_back({kVariablesMessage, Rejection::Beep::AfterMessage, InputField::Variables});
  }
  if (outcome.rejections.empty())
    outcome.report = writeReport(state.kEOL, outcome.Vars, outcome.Subs, now, read);
  return outcome;
}

}  // namespace velmora
