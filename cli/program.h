#pragma once

#include <span>
#include <string>
#include <vector>

#include "cli/options/command_line.h"

namespace velmora::cli {

// The subcommands of velmora-cli, in the order its help lists them.
std::vector<Subcommand> ProgramCommands();

// The whole velmora-cli program on its arguments (without the program name):
// writes to the given streams and gives the exit status instead of exiting,
// so that it can also run inside another process.
int RunProgram(std::span<const std::string> args, Streams streams);

}  // namespace velmora::cli
