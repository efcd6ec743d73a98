// velmora-generate-tables: simulates every grid point of the reference
// tables and writes random_eigenvalues.txt and standard_errors.txt.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

#include "tools/generator/given_lines.h"
#include "tools/generator/grid_simulation.h"
#include "tools/generator/table_assembly.h"

namespace {

using namespace velmora;

// Command-line settings with their defaults; hardware_concurrency may report 0, hence the floor of
// one thread.
struct Options {
  std::filesystem::path output = ".";
  generator::SimulationSettings settings;
  int threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
};

// Built from the simulation's default constants, so the help text shows the defaults actually
// used.
const std::string kUsage =
    "usage: velmora-generate-tables [--output DIR] [--seed N] [--replications R] [--threads T]\n"
    "  --output DIR        where to write the two tables (default: .)\n"
    "  --seed N            master seed of the simulation (default: " +
    std::to_string(simulation::kDefaultSeed) +
    ")\n"
    "  --replications R    replications per grid point (default: " +
    std::to_string(simulation::kDefaultReplications) +
    ")\n"
    "  --threads T         worker threads (default: the number of cores)\n";

// Prints the message followed by the usage to standard error and exits with status 2, apart from
// the status 1 that main returns for errors during the run.
[[noreturn]] void Fail(const std::string& message) {
  std::cerr << "velmora-generate-tables: " << message << "\n" << kUsage;
  std::exit(2);
}

// Parses base-10 text with strtoull and rejects empty text, trailing characters ("12x" stops at
// 'x') and a leading minus sign, which strtoull would otherwise turn into a huge positive value.
unsigned long long Number(const char* text, const std::string& option) {
  char* end = nullptr;
  const unsigned long long value = std::strtoull(text, &end, 10);
  if (end == text || *end != '\0' || text[0] == '-') Fail("bad number for " + option + ": " + text);
  return value;
}

// Arguments are read left to right, each option except help taking the next argument as its value;
// a repeated option keeps its last value, and an error in an earlier argument stops the program
// before a later --help is reached.
Options ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "--help" || option == "-h") {
      std::cout << kUsage;
      std::exit(0);
    }
    // This test comes before the option is recognised, so an unknown option in last place is
    // reported as missing its value.
    if (i + 1 >= argc) Fail("missing value for " + option);
    const char* value = argv[++i];
    if (option == "--output") {
      options.output = value;
    } else if (option == "--seed") {
      options.settings.masterSeed = Number(value, option);
    } else if (option == "--replications") {
      const auto r = Number(value, option);
      // Two replications are the least a standard error needs, and the upper bound keeps the count
      // within an int.
      if (r < 2 || r > 100000000) Fail("replications must be 2 to 100000000");
      options.settings.replications = static_cast<int>(r);
    } else if (option == "--threads") {
      // Validation happens before the narrowing cast, so the value always fits in an int.
      const auto t = Number(value, option);
      if (t < 1 || t > 1024) Fail("threads must be 1 to 1024");
      options.threads = static_cast<int>(t);
    } else {
      Fail("unknown option " + option);
    }
  }
  return options;
}

void WriteFile(const std::filesystem::path& path, const std::string& text) {
  // Binary mode keeps the tables' CR LF line ends as they are, and trunc replaces any existing
  // file.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.close();
  // The state is tested after close, so a failure to open, to write or to flush all end in the
  // exception.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

void PrintDeparture(const char* what, const generator::Departure& d) {
  // The label is left-aligned in 46 columns, so the four departure lines line up.
  std::printf("%-46s lines %5lld  largest %.6f  total %.6f\n", what, static_cast<long long>(d.lines),
              d.largest, d.total);
}

}  // namespace

int main(int argc, char** argv) {
  // Parsing stays outside the try block: its errors leave through Fail with status 2, while any
  // exception from simulation, assembly or writing gives status 1.
  const Options options = ParseOptions(argc, argv);
  try {
    const auto start = std::chrono::steady_clock::now();
    const std::vector<simulation::StudySize> grid = generator::ReferenceGrid();
    const std::vector<generator::EigenvalueEstimates> estimates =
        generator::SimulateStudies(options.settings, grid, options.threads);
    // The elapsed time covers only the simulation, not the assembly or the writing.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const generator::AssembledTables tables =
        generator::AssembleTables(estimates, generator::TheGivenLines().Rules());
    // The directory is created only after assembly has passed its checks, so a table that breaks
    // its rules leaves nothing written; existing directories are accepted.
    std::filesystem::create_directories(options.output);
    WriteFile(options.output / "random_eigenvalues.txt", tables.eigenvalues);
    WriteFile(options.output / "standard_errors.txt", tables.standardErrors);

    std::printf("master seed %llu, %d replications per grid point, %zu grid points, %d threads\n",
                static_cast<unsigned long long>(options.settings.masterSeed), options.settings.replications,
                grid.size(), options.threads);
    std::printf("simulation time %.1f s\n", seconds);
    PrintDeparture("eigenvalues, simulated lines (adjusted)", tables.adjustedEigenvalues);
    PrintDeparture("eigenvalues, given lines (vs simulation)", tables.fixedEigenvalues);
    PrintDeparture("standard errors, simulated lines (rounded)", tables.adjustedStandardErrors);
    PrintDeparture("standard errors, given lines (vs simulation)", tables.fixedStandardErrors);
  } catch (const std::exception& error) {
    std::cerr << "velmora-generate-tables: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
