// Fuzz target: Val and the typed-number path of the Calculate command.
//
// The input is split at its first LF into the typed number of variables and
// the typed number of subjects (all of it is the variables text when there
// is no LF). Val must agree bit for bit with the C library's strtod on the
// part of each text that both can read, and Calculate must either write a
// report of the right form for the accepted counts or reject the entries,
// leaving the output field as it was.

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "calculate.h"
#include "recording_host.h"
#include "report_form.h"
#include "val.h"

namespace {

constexpr std::string_view kEarlierOutput =
    "An earlier report, \xc3\xa9"
    "dited\r\nby hand\r\n";
constexpr std::int64_t kEarlierSelection = 7;

// The leading part of a text made of the characters a decimal number in C
// notation can hold: white space, digits, point, sign and exponent letter.
// On that alphabet strtod reads exactly the grammar Val reads.
std::string decimalAlphabetPrefix(std::string_view text) {
  const std::size_t end = text.find_first_not_of(" \t\n\v\f\r0123456789.eE+-");
  return std::string(text.substr(0, end));
}

void checkVal(std::string_view text, std::string_view input) {
  const std::string prefix = decimalAlphabetPrefix(text);
  const double expected = std::strtod(prefix.c_str(), nullptr);
  const double actual = velmora::Val(text);
  if (std::bit_cast<std::uint64_t>(actual) != std::bit_cast<std::uint64_t>(expected)) {
    FailOnFault("Val gives " + std::to_string(actual) + " where strtod gives " + std::to_string(expected),
                input);
  }
}

// Whether a typed text is accepted: its number truncated toward zero lies
// within the limits. Compared as doubles, so no conversion can overflow.
bool accepted(std::string_view typed, double min, double max) {
  const double count = std::trunc(velmora::Val(typed));
  return count >= min && count <= max;
}

std::string checkRejection(const RecordingHost& host, bool variablesOk, bool subjectsOk) {
  if (host.output.text() != kEarlierOutput || host.output.selectionStart() != kEarlierSelection) {
    return "a rejected entry changed the output field";
  }
  if (!host.callsOf({RecordingHost::Kind::SetOutputText, RecordingHost::Kind::InsertSelectedText}).empty()) {
    return "a rejected entry wrote to the output field";
  }
  const velmora::WindowState& state = host.windowState;
  if (state.Vars != 0 && (!variablesOk || state.Vars < 5 || state.Vars > 100))
    return "Vars out of its limits";
  if (state.Subs != 0 && (!subjectsOk || state.Subs < 100 || state.Subs > 2500))
    return "Subs out of its limits";
  if ((state.Vars != 0) != variablesOk || (state.Subs != 0) != subjectsOk) return "Vars or Subs not recorded";
  std::string expectedAlerts;
  if (!subjectsOk) expectedAlerts += "beep|message: Number of subjects must be 100-2,500|focus: subjects|";
  if (!variablesOk) expectedAlerts += "message: Number of variables must be 5-100.|beep|focus: variables|";
  std::string alerts;
  for (const std::string& alert : host.alerts()) alerts += alert + "|";
  return alerts == expectedAlerts ? std::string() : "alerts " + alerts;
}

std::string checkReport(const RecordingHost& host) {
  const velmora::WindowState& state = host.windowState;
  const std::vector<std::string> lines = SplitLines(host.output.text(), "\r\n");
  std::string formFault = ReportFormFault(lines);
  if (!formFault.empty()) return formFault;
  if (lines[0] != host.date.shortDate + "   " + host.date.longTime) return "date line " + lines[0];
  if (lines[1] != "Number of variables: " + PaddedNumber(state.Vars, 4)) return "Vars not in the report";
  if (lines[2] != "Number of subjects:  " + PaddedNumber(state.Subs, 4)) return "Subs not in the report";
  if (host.output.selectionStart() != host.output.length()) return "insertion point not at the end";
  return {};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find('\n');
  const std::string_view variables = input.substr(0, split);
  const std::string_view subjects =
      split == std::string_view::npos ? std::string_view() : input.substr(split + 1);

  checkVal(variables, input);
  checkVal(subjects, input);

  RecordingHost host{std::string(variables), std::string(subjects)};
  host.output.setText(kEarlierOutput);
  host.output.setSelectionStart(kEarlierSelection);
  velmora::Calculate(host);

  const bool variablesOk = accepted(variables, 5, 100);
  const bool subjectsOk = accepted(subjects, 100, 2500);
  if (variablesOk && subjectsOk) {
    const velmora::WindowState& state = host.windowState;
    if (static_cast<double>(state.Vars) != std::trunc(velmora::Val(variables)) ||
        static_cast<double>(state.Subs) != std::trunc(velmora::Val(subjects))) {
      FailOnFault("Vars or Subs differ from the typed numbers", input);
    }
    FailOnFault(checkReport(host), input);
  } else {
    FailOnFault(checkRejection(host, variablesOk, subjectsOk), input);
  }
  return 0;
}
