#include <exception>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "cli/program.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

int main(int argc, char* argv[]) {
#if defined(_WIN32)
  // The report's line ends are written as they are, never translated.
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  try {
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return velmora::cli::RunProgram(args, {std::cout, std::cerr});
  } catch (const std::bad_alloc&) {
    // The limits on files and studies keep well within memory; a machine with less free gets a clear word.
    std::cerr << "velmora-cli: out of memory: this study or file needs more memory than is free\n";
  } catch (const std::exception& error) {
    std::cerr << "velmora-cli: " << error.what() << '\n';
  }
  return 2;  // as for input that cannot be analysed
}
