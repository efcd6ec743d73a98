#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "command_line.h"
#include "parallel_report.h"

namespace velmora::cli {

// A command's own options followed by those simulate and compare share:
// the simulation's settings and the output forms.
std::vector<OptionSpec> WithSharedOptions(std::vector<OptionSpec> own);

// Runs the simulation the report's size and settings ask for, with a
// progress meter on the error stream: one entry of report.kinds per kind, in
// order, from the same random data sets. Refuses (and gives kExitUsage) a
// run whose simulated eigenvalues would not fit the memory allowed for them;
// gives kExitSuccess otherwise.
int SimulateForReport(ParallelReport& report, std::span<const analysis::EigenKind> kinds, Streams streams);

// Writes the report in the form the options ask for (text, --json or
// --csv), and the scree plot to --plot FILE.svg if asked. Gives the exit
// status.
int WriteReport(const ParallelReport& report, const ParsedOptions& options, Streams streams);

// Refuses --json together with --csv; gives an empty text when the output
// options are usable, otherwise the message.
std::string OutputOptionsProblem(const ParsedOptions& options);

// The whole content of a file; throws analysis::InputError naming the file
// when it cannot be read.
std::string ReadWholeFile(const std::string& path);

// "velmora-cli: <message>" on the error stream; gives kExitUsage.
int RefuseInput(std::string_view message, std::ostream& err);

}  // namespace velmora::cli
