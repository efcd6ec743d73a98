#include <iostream>
#include <string>
#include <vector>

#include "program.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

int main(int argc, char* argv[]) {
#if defined(_WIN32)
  // The report's line ends are written as they are, never translated.
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  return velmora::cli::RunProgram(args, {std::cout, std::cerr});
}
