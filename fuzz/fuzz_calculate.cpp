// Fuzz target: Val and the typed-number path of the Calculate command.
//
// The input is split at its first LF into the typed number of variables and
// the typed number of subjects (all of it is the variables text when there
// is no LF). Val must agree bit for bit with the C library's strtod on the
// part of each text that both can read, and Calculate must either write a
// report of the right form for the accepted counts or reject the entries
// with their messages, beeps and focus moves and no report.

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/calculate.h"
#include "engine/val.h"
#include "fuzz/report_form.h"

namespace {

const velmora::DateTexts kNow{"13.12.2026", "14:05:06"};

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

// The rejected entries' messages, each followed by "|".
std::string messages(const velmora::CalculateOutcome& outcome) {
  std::string out;
  for (const velmora::Rejection& rejection : outcome.rejections) out += std::string(rejection.message) + "|";
  return out;
}

std::string checkRejection(const velmora::CalculateOutcome& outcome, bool variablesOk, bool subjectsOk) {
  if (outcome.report) return "a rejected entry wrote a report";
  if (outcome.Vars != 0 && (!variablesOk || outcome.Vars < 5 || outcome.Vars > 100))
    return "Vars out of its limits";
  if (outcome.Subs != 0 && (!subjectsOk || outcome.Subs < 100 || outcome.Subs > 2500))
    return "Subs out of its limits";
  if ((outcome.Vars != 0) != variablesOk || (outcome.Subs != 0) != subjectsOk)
    return "Vars or Subs not recorded";
  using Beep = velmora::Rejection::Beep;
  std::vector<velmora::Rejection> expected;
  if (!subjectsOk) {
    expected.push_back(
        {"Number of subjects must be 100-2,500", Beep::BeforeMessage, velmora::InputField::Subjects});
  }
  if (!variablesOk) {
    expected.push_back(
        {"Number of variables must be 5-100.", Beep::AfterMessage, velmora::InputField::Variables});
  }
  return outcome.rejections == expected ? std::string() : "rejections " + messages(outcome);
}

std::string checkReport(const velmora::CalculateOutcome& outcome) {
  if (!outcome.report) return "no report for accepted entries";
  if (!outcome.rejections.empty()) return "rejections " + messages(outcome) + " with a report";
  const std::vector<std::string> lines = SplitLines(*outcome.report, "\r\n");
  std::string formFault = ReportFormFault(lines);
  if (!formFault.empty()) return formFault;
  if (lines[0] != kNow.shortDate + "   " + kNow.longTime) return "date line " + lines[0];
  if (lines[1] != "Number of variables: " + PaddedNumber(outcome.Vars, 4)) return "Vars not in the report";
  if (lines[2] != "Number of subjects:  " + PaddedNumber(outcome.Subs, 4)) return "Subs not in the report";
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

  velmora::WindowState window;
  window.activate();
  const velmora::CalculateOutcome outcome = velmora::Calculate(window, variables, subjects, kNow);

  const bool variablesOk = accepted(variables, 5, 100);
  const bool subjectsOk = accepted(subjects, 100, 2500);
  if (variablesOk && subjectsOk) {
    if (static_cast<double>(outcome.Vars) != std::trunc(velmora::Val(variables)) ||
        static_cast<double>(outcome.Subs) != std::trunc(velmora::Val(subjects))) {
      FailOnFault("Vars or Subs differ from the typed numbers", input);
    }
    FailOnFault(checkReport(outcome), input);
  } else {
    FailOnFault(checkRejection(outcome, variablesOk, subjectsOk), input);
  }
  return 0;
}
