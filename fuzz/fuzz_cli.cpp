// Fuzz target: velmora-cli's argument handling, run in-process.
//
// The input is the argument list, arguments separated by NUL bytes (as no
// argument can hold one). Every run must end with status 0 and only
// standard output written, or status 2 and only standard error written; a
// report on standard output must have the report's form in one kind of line
// end.

#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "program.h"
#include "report_form.h"

namespace {

std::vector<std::string> arguments(std::string_view input) {
  std::vector<std::string> args;
  if (input.empty()) return args;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = input.find('\0', start);
    args.emplace_back(input.substr(start, end - start));
    if (end == std::string_view::npos) return args;
    start = end + 1;
  }
}

bool isReport(std::string_view out) {
  return out.starts_with("Number of variables: ") ||
         out.find("\nNumber of variables: ") != std::string_view::npos;
}

std::string checkRun(const std::vector<std::string>& args, int status, const std::string& out,
                     const std::string& err) {
  if (status == velmora::cli::kExitSuccess) {
    if (out.empty() || !err.empty())
      return "success with stdout " + std::to_string(out.size()) + " bytes, stderr: " + err;
    if (args.empty() || args.front() != "report" || !isReport(out)) return {};
    const bool crlf = out.find('\r') != std::string::npos;
    return ReportFormFault(SplitLines(out, crlf ? "\r\n" : "\n"));
  }
  if (status == velmora::cli::kExitUsage) {
    if (!out.empty() || err.empty() || err.back() != '\n') return "usage error with stdout: " + out;
    return {};
  }
  return "exit status " + std::to_string(status);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> args = arguments(input);
  std::ostringstream out;
  std::ostringstream err;
  const int status = velmora::cli::RunProgram(args, {out, err});
  FailOnFault(checkRun(args, status, out.str(), err.str()), input);
  return 0;
}
