#include "calculate.h"

#include <string>

#include "number_forms.h"
#include "report.h"
#include "text_functions.h"

namespace velmora {
namespace {

constexpr std::string_view kSubjectsMessage = "Number of subjects must be 100-2,500";
constexpr std::string_view kVariablesMessage = "Number of variables must be 5-100.";

bool within(std::int64_t value, std::int64_t min, std::int64_t max) { return value >= min && value <= max; }

void checkSubjects(CalculateHost& host, WindowState& state) {
  const std::int64_t subjects = ReadCount(host.subjectsText());
  if (!within(subjects, state.SubMin, state.SubMax)) {
    host.beep();
    host.msgBox(kSubjectsMessage);
    host.setFocus(InputField::Subjects);
  } else {
    state.Subs = subjects;
  }
}

void checkVariables(CalculateHost& host, WindowState& state) {
  const std::int64_t variables = ReadCount(host.variablesText());
  if (!within(variables, state.VarMin, state.VarMax)) {
    host.msgBox(kVariablesMessage);
    host.beep();
    host.setFocus(InputField::Variables);
  } else {
    state.Vars = variables;
  }
}

// Appends a piece at the end of the output field's text.
void appendAtEnd(CalculateHost& host, std::string_view piece) {
  host.setOutputSelectionStart(Len(host.outputText()));
  host.setOutputSelectedText(piece);
}

void writeHead(CalculateHost& host, const WindowState& state, const DateTexts& now) {
  const std::string& eol = state.kEOL;
  appendAtEnd(host, DateLine(now) + eol);
  appendAtEnd(host, VariablesLine(state.Vars) + eol);
  appendAtEnd(host, SubjectsLine(state.Subs) + eol + eol + eol);
  appendAtEnd(host, std::string(kReportRule) + eol);
  appendAtEnd(host, std::string(kReportHeader) + eol);
  appendAtEnd(host, std::string(kReportRule) + eol);
}

// Each row lands directly after the piece inserted before it.
void writeRows(CalculateHost& host, const WindowState& state, EntryReader read) {
  const std::int64_t v = state.Vars;
  const std::int64_t s = state.Subs;
  const GridBracket grid = Bracket(v, s);
  for (std::int64_t i = 1; i <= grid.listedEigenvalues(); ++i) {
    const double eigenvalue = Interpolate(Table::RandomEigenvalues, grid, v, s, i, read);
    const double standardError = Interpolate(Table::StandardErrors, grid, v, s, i, read);
    host.setOutputSelectedText(ReportRow(i, eigenvalue, standardError) + std::string(EndOfLine()));
  }
}

void writeTail(CalculateHost& host, const WindowState& state) {
  appendAtEnd(host, std::string(kReportRule) + std::string(EndOfLine()) + state.kEOL);
  host.setOutputSelectedText(std::string(kClosingNotice) + std::string(EndOfLine()));
}

}  // namespace

void Calculate(CalculateHost& host, EntryReader read) {
  WindowState& state = host.state();
  state.Vars = 0;
  state.Subs = 0;
  host.setDisclaimerVisible(false);

  checkSubjects(host, state);
  checkVariables(host, state);
  if (!within(state.Subs, state.SubMin, state.SubMax) || !within(state.Vars, state.VarMin, state.VarMax)) return;

  host.setOutputText("");
  host.setFocus(InputField::Variables);
  const DateTexts now = host.now();
  writeHead(host, state, now);
  writeRows(host, state, read);
  writeTail(host, state);
}

}  // namespace velmora
