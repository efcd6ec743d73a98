#include "program.h"

#include <array>

#include "report_command.h"

namespace velmora::cli {

int RunProgram(std::span<const std::string> args, Streams streams) {
  const std::array commands = {ReportCommand()};
  return RunCommandLine(commands, args, streams);
}

}  // namespace velmora::cli
