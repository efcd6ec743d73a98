// Fuzz target: velmora-cli's argument handling, run in-process.
//
// The input is the argument list, arguments separated by NUL bytes (as no
// argument can hold one). The program's subcommands are parsed with their
// own options; "report" runs as it is, while the simulating commands
// (which may run for minutes and read and write files by design) are
// replaced by a check of what the parser handed them. Every run must end
// with status 0 and only standard output written, or status 2 and only
// standard error written; a report on standard output must have the
// report's form in one kind of line end.

#include <algorithm>
#include <array>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/program.h"
#include "fuzz/report_form.h"

namespace {

using velmora::cli::ParsedOptions;
using velmora::cli::Streams;
using velmora::cli::Subcommand;

const std::vector<Subcommand>& commands();

// Stands in for the run of command `Index`: every option it is given must
// be one of its own, of the right kind, and every required one must be there.
template <std::size_t Index>
int checkParsedOptions(const ParsedOptions& options, Streams streams) {
  const Subcommand& command = commands()[Index];
  const auto optionNamed = [&](std::string_view name) {
    return std::find_if(command.options.begin(), command.options.end(),
                        [&](const velmora::cli::OptionSpec& o) { return o.name == name; });
  };
  for (const auto& [name, value] : options.values) {
    if (optionNamed(name) == command.options.end() || optionNamed(name)->valueName.empty()) {
      FailOnFault("value for an option that takes none: " + name, value);
    }
  }
  for (const std::string& name : options.flags) {
    if (optionNamed(name) == command.options.end() || !optionNamed(name)->valueName.empty()) {
      FailOnFault("flag that is not a flag: " + name, name);
    }
  }
  for (const velmora::cli::OptionSpec& o : command.options) {
    if (o.required && !options.values.contains(o.name)) FailOnFault("required option missing", o.name);
  }
  streams.out << "parsed\n";
  return velmora::cli::kExitSuccess;
}

const std::vector<Subcommand>& commands() {
  static const std::vector<Subcommand> all = [] {
    constexpr std::array stubs = {checkParsedOptions<0>, checkParsedOptions<1>, checkParsedOptions<2>,
                                  checkParsedOptions<3>, checkParsedOptions<4>, checkParsedOptions<5>};
    std::vector<Subcommand> list = velmora::cli::ProgramCommands();
    if (list.size() > stubs.size()) FailOnFault("more commands than stubs", {});
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (list[i].name != "report") list[i].run = stubs[i];
    }
    return list;
  }();
  return all;
}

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
  const int status = velmora::cli::RunCommandLine(commands(), args, {out, err});
  FailOnFault(checkRun(args, status, out.str(), err.str()), input);
  return 0;
}
