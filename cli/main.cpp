#include <exception>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "cli/io/standard_output.h"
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
    velmora::cli::StandardOutputBuffer outBuffer;
    std::ostream out(&outBuffer);
    return velmora::cli::RunProgram(args, {out, std::cerr});
  } catch (const std::bad_alloc&) {
    // The limits on files and studies keep well within memory; a machine with less free gets a clear word.
    velmora::cli::SayError(std::cerr, "out of memory: this study or file needs more memory than is free");
  } catch (const std::exception& error) {
    velmora::cli::SayError(std::cerr, error.what());
  }
  return 2;  // as for input that cannot be analysed
}
