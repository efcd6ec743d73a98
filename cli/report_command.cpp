/*
 * Runs the report subcommand. A ConsoleHost takes the variables and subjects as typed, and
 * Calculate fills it. Either its messages go to standard error as a usage error, or its report
 * goes to standard output.
 */
#include "report_command.h"

#include "calculate.h"
#include "console_host.h"

namespace velmora::cli {
namespace {

// Drops each CR that directly precedes an LF, so "a\r\nb" becomes "a\nb"; a lone CR is kept.
std::string withLfLineEnds(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

int runReport(const ParsedOptions& options, Streams streams) {
  ConsoleHost host(options.value("variables"), options.value("subjects"));
  Calculate(host);
  if (!host.messages().empty()) {
    for (const std::string& message : host.messages()) streams.err << message << '\n';
    return kExitUsage;
  }
  streams.out << (options.flag("crlf") ? host.output() : withLfLineEnds(host.output()));
  streams.out.flush();
  // A failed write to standard output turns into exit status 1, even though the report was
  // produced.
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
