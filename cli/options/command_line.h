#pragma once

#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/io/cli_error.h"

namespace velmora::cli {

// One option of a subcommand: "--name VALUE" (or "--name=VALUE") when it
// takes a value, "--name" alone when it is a flag.
struct OptionSpec {
  std::string_view name;
  std::string_view valueName;  // empty for a flag
  bool required = false;
  std::string_view help;
  bool repeatable = false;  // a value option given once per value; any other is given at most once
};

// The options given to a subcommand.
struct ParsedOptions {
  std::map<std::string, std::string, std::less<>> values;  // the (last) value of each option given
  std::map<std::string, std::vector<std::string>, std::less<>> repeated;  // every value, in order
  std::set<std::string, std::less<>> flags;

  const std::string& value(std::string_view name) const { return values.find(name)->second; }
  std::vector<std::string> all(std::string_view name) const {
    const auto found = repeated.find(name);
    return found == repeated.end() ? std::vector<std::string>() : found->second;
  }
  bool flag(std::string_view name) const { return flags.contains(name); }
};

// Where a subcommand writes.
struct Streams {
  std::ostream& out;
  std::ostream& err;
};

struct Subcommand {
  std::string_view name;
  std::string_view summary;
  std::vector<OptionSpec> options;
  int (*run)(const ParsedOptions& options, Streams streams);
};

// Writes "velmora-cli: MESSAGE" and a line end to the error stream. Messages
// quote names, cells and paths from the user's files and arguments: their
// control characters are replaced, so that no byte of a file can move the
// cursor, retitle or clear the terminal, or split a line of a log.
void SayError(std::ostream& err, std::string_view message);

// Parses a subcommand's arguments. On a usage error gives nothing and sets
// `error` to a one-line explanation.
std::optional<ParsedOptions> ParseOptions(const Subcommand& command, std::span<const std::string> args,
                                          std::string& error);

// Runs the program on its arguments (without the program name) and gives its
// exit status: kExitOutput, at least, when standard output failed. A
// CliError or an analysis::InputError from the command ends it here: its
// message goes to the error stream, with the error's status (kExitUsage for
// input).
int RunCommandLine(std::span<const Subcommand> commands, std::span<const std::string> args, Streams streams);

}  // namespace velmora::cli
