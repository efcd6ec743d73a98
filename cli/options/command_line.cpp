/*
 * Drives the command line: picks the subcommand by the first argument, parses the remaining
 * arguments against its OptionSpec list into a ParsedOptions, runs it, and turns its errors into a
 * message on the error stream plus an exit status. --help, -h and --version are recognised only as
 * the first argument. Every path that writes standard output ends in checkedOutput, which flushes
 * and reports a failed write. Usage errors write only to the error stream and give kExitUsage.
 */
#include "cli/options/command_line.h"

#include <algorithm>

#include "analysis/base/input_error.h"
#include "cli/io/standard_output.h"
#include "report/text_format.h"

namespace velmora::cli {
namespace {

constexpr std::string_view kProgram = "velmora-cli";

// Searches linearly for an exact name match and gives nullptr when the command has no such option.
const OptionSpec* findOption(const Subcommand& command, std::string_view name) {
  const auto it = std::find_if(command.options.begin(), command.options.end(),
                               [&](const OptionSpec& o) { return o.name == name; });
  return it == command.options.end() ? nullptr : &*it;
}

// Required options are shown as " --name VALUE" and optional ones in brackets. A flag shows no
// value word.
void printCommandUsage(const Subcommand& command, std::ostream& out) {
  out << "Usage: " << kProgram << ' ' << command.name;
  for (const OptionSpec& o : command.options) {
    out << (o.required ? " --" : " [--") << o.name;
    if (!o.valueName.empty()) out << ' ' << o.valueName;
    if (!o.required) out << ']';
  }
  out << "\n\n" << command.summary << "\n\nOptions:\n";
  for (const OptionSpec& o : command.options) {
    out << "  --" << o.name << (o.valueName.empty() ? "" : " ") << o.valueName << "\n      " << o.help
        << '\n';
  }
}

void printUsage(std::span<const Subcommand> commands, std::ostream& out) {
  out << "Usage: " << kProgram << " <command> [options]\n"
      << "       " << kProgram << " --help | --version\n\nCommands:\n";
  for (const Subcommand& c : commands) {
    out << "  " << c.name << '\n';
    // Splits a multi-line summary at each line end. An npos from find is clamped to the size, and
    // start then moves past the end, which ends the loop after the last line. An empty summary
    // prints no line.
    for (std::size_t start = 0; start < c.summary.size();) {  // each summary line indented
      const std::size_t end = std::min(c.summary.find('\n', start), c.summary.size());
      out << "      " << c.summary.substr(start, end - start) << '\n';
      start = end + 1;
    }
  }
  out << "\nRun '" << kProgram << " <command> --help' for the options of a command.\n";
}

int usageError(std::string_view message, std::ostream& err) {
  SayError(err, message);
  err << "Try '" << kProgram << " --help'.\n";
  return kExitUsage;
}

// Whatever went to standard output (help, version, a report) reached it, or
// the reason it did not is said and the status is at least kExitOutput.
int checkedOutput(int status, Streams streams) {
  // The buffer holds output until it is flushed. The stream's state is tested only after this
  // flush, so a write failure shows up before the status is returned.
  streams.out.flush();
  if (streams.out) return status;
  SayError(streams.err, "cannot write to standard output: " + OutputFailure(streams.out));
  // A status that already reports a failure is kept as it is; only success is turned into
  // kExitOutput.
  return status == kExitSuccess ? kExitOutput : status;
}

}  // namespace

void SayError(std::ostream& err, std::string_view message) {
  err << kProgram << ": " << report::PrintableText(message) << '\n';
}

std::optional<ParsedOptions> ParseOptions(const Subcommand& command, std::span<const std::string> args,
                                          std::string& error) {
  ParsedOptions parsed;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (!arg.starts_with("--")) {
      error = "unexpected argument '" + std::string(arg) + "'";
      return std::nullopt;
    }
    const std::size_t equals = arg.find('=');
    // The name ends before the first '=', if there is one: "--seed=5" gives "seed" and the value
    // "5". Any later '=' stays part of the value.
    const std::string_view name =
        arg.substr(2, equals == std::string_view::npos ? std::string_view::npos : equals - 2);
    const OptionSpec* option = findOption(command, name);
    if (option == nullptr) {
      error = "unknown option '--" + std::string(name) + "' for '" + std::string(command.name) + "'";
      return std::nullopt;
    }
    if (option->valueName.empty()) {
      if (equals != std::string_view::npos) {
        error = "option '--" + std::string(name) + "' takes no value";
        return std::nullopt;
      }
      // Flags are kept in a set, so a flag given twice counts once.
      parsed.flags.emplace(name);
      continue;
    }
    std::string value;
    if (equals != std::string_view::npos) {
      value = arg.substr(equals + 1);
    } else if (i + 1 < args.size()) {
      // The next argument is the value whatever it looks like: "-5" is a typed number.
      value = args[++i];
    } else {
      error = "option '--" + std::string(name) + "' needs a value";
      return std::nullopt;
    }
    // A second value of a single-valued option would silently replace the first.
    const auto earlier = parsed.values.find(name);
    if (earlier != parsed.values.end() && !option->repeatable) {
      error = "option '--" + std::string(name) + "' is given twice ('" + earlier->second + "' and '" + value +
              "'): give it once";
      return std::nullopt;
    }
    // values keeps the last value and repeated keeps every value in order, so for a repeatable
    // option value() gives the last of all().
    parsed.values[std::string(name)] = value;
    parsed.repeated[std::string(name)].push_back(std::move(value));
  }
  // Required options are checked only after every argument has been read, and the first missing
  // one in spec order is the one reported.
  for (const OptionSpec& o : command.options) {
    if (o.required && !parsed.values.contains(o.name)) {
      error = "option '--" + std::string(o.name) + "' is required";
      return std::nullopt;
    }
  }
  return parsed;
}

int RunCommandLine(std::span<const Subcommand> commands, std::span<const std::string> args, Streams streams) {
  // An empty argument list is a usage error, not a request for help.
  if (args.empty()) return usageError("no command given", streams.err);
  const std::string& first = args.front();
  if (first == "--help" || first == "-h") {
    printUsage(commands, streams.out);
    return checkedOutput(kExitSuccess, streams);
  }
  if (first == "--version") {
    streams.out << kProgram << ' ' << VELMORA_VERSION << '\n';
    return checkedOutput(kExitSuccess, streams);
  }
  const auto command =
      std::find_if(commands.begin(), commands.end(), [&](const Subcommand& c) { return c.name == first; });
  if (command == commands.end()) return usageError("unknown command '" + first + "'", streams.err);

  const std::span<const std::string> rest = args.subspan(1);
  // Any argument exactly equal to "--help" shows the command's usage before parsing, so other
  // malformed options beside it are not reported.
  if (std::find(rest.begin(), rest.end(), "--help") != rest.end()) {
    printCommandUsage(*command, streams.out);
    return checkedOutput(kExitSuccess, streams);
  }
  std::string error;
  const std::optional<ParsedOptions> options = ParseOptions(*command, rest, error);
  if (!options) return usageError(error, streams.err);
  try {
    // The run's own status also goes through checkedOutput, so a report that could not be written
    // still makes the program fail.
    return checkedOutput(command->run(*options, streams), streams);
  } catch (const CliError& failure) {
    SayError(streams.err, failure.what());
    // A CliError keeps its own status, while an InputError gives kExitUsage. Any other exception
    // passes up to the caller.
    return checkedOutput(failure.status(), streams);
  } catch (const analysis::InputError& failure) {
    SayError(streams.err, failure.what());
    return checkedOutput(kExitUsage, streams);
  }
}

}  // namespace velmora::cli
