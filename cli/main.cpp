#include <iostream>
#include <string>
#include <vector>

#include "command_line.h"
#include "compare_command.h"
#include "report_command.h"
#include "simulate_command.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

int main(int argc, char* argv[]) {
#if defined(_WIN32)
  // The report's line ends are written as they are, never translated.
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  const std::vector<velmora::cli::Subcommand> commands = {velmora::cli::ReportCommand(), velmora::cli::SimulateCommand(),
                                                            velmora::cli::CompareCommand()};
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  return velmora::cli::RunCommandLine(commands, args, {std::cout, std::cerr});
}
