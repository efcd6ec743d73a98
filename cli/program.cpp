#include "cli/program.h"

#include "cli/compare_command.h"
#include "cli/correlate_command.h"
#include "cli/report_command.h"
#include "cli/simulate_command.h"

namespace velmora::cli {

std::vector<Subcommand> ProgramCommands() {
  return {ReportCommand(), SimulateCommand(), CompareCommand(), CorrelateCommand()};
}

int RunProgram(std::span<const std::string> args, Streams streams) {
  const std::vector<Subcommand> commands = ProgramCommands();
  return RunCommandLine(commands, args, streams);
}

}  // namespace velmora::cli
