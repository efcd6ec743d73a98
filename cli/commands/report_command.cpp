#include "cli/commands/report_command.h"

#include "cli/io/local_date.h"
#include "engine/calculate.h"

namespace velmora::cli {
namespace {

std::string withLfLineEnds(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

// As a freshly opened window calculates: its limits, its line end. A
// rejected entry's message goes to the error stream; beeps and focus moves
// have nothing to act on.
int runReport(const ParsedOptions& options, Streams streams) {
  WindowState window;
  window.activate();
  const CalculateOutcome outcome =
      Calculate(window, options.value("variables"), options.value("subjects"), LocalDateTexts());
  if (!outcome.report) {
    for (const Rejection& rejection : outcome.rejections) streams.err << rejection.message << '\n';
    return kExitUsage;
  }
  const std::string& report = *outcome.report;
  streams.out << (options.flag("crlf") ? report : withLfLineEnds(report));
  streams.out.flush();
  return streams.out ? kExitSuccess : 1;
}

}  // namespace

Subcommand ReportCommand() {
  return {
      "report",
      "Writes the random eigenvalues and standard errors for a study of V variables (5-100)\n"
      "and N subjects (100-2,500), as the Calculate button does.",
      {
          {"variables", "V", true, "number of variables, read as typed (fractions are truncated)"},
          {"subjects", "N", true, "number of subjects, read as typed (fractions are truncated)"},
          {"crlf", "", false, "end lines in CR LF exactly as the report is written (default: LF)"},
      },
      runReport,
  };
}

}  // namespace velmora::cli
