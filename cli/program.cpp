/*
 * Builds the list of subcommands and hands it, with the arguments and the streams, to the shared
 * command-line runner, whose exit status is returned unchanged.
 */
#include "cli/program.h"

#include "cli/commands/compare_command.h"
#include "cli/commands/correlate_command.h"
#include "cli/commands/report_command.h"
#include "cli/commands/simulate_command.h"

namespace velmora::cli {

std::vector<Subcommand> ProgramCommands() {
  return {ReportCommand(), SimulateCommand(), CompareCommand(), CorrelateCommand()};
}

int RunProgram(std::span<const std::string> args, Streams streams) {
  const std::vector<Subcommand> commands = ProgramCommands();
  return RunCommandLine(commands, args, streams);
}

}  // namespace velmora::cli
