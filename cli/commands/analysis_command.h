#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/input/correlation_file.h"
#include "cli/options/command_line.h"
#include "cli/io/output_file.h"
#include "cli/output/parallel_report.h"

namespace velmora::cli {

// The largest study simulate and compare take: as many variables as a
// correlation matrix may have, and subjects up to a million.
inline constexpr std::int64_t kMostVariables = input::kMostMatrixVariables;
inline constexpr std::int64_t kMostSubjects = 1'000'000;

// A command's own options followed by those simulate and compare share:
// the simulation's settings and the output forms.
std::vector<OptionSpec> WithSharedOptions(std::vector<OptionSpec> own);

// Runs the simulation the report's size and settings ask for, with a
// progress meter on the error stream: one entry of report.kinds per kind, in
// order, from the same random data sets. Refuses (and gives kExitUsage) a
// run whose simulated eigenvalues would not fit the memory allowed for them;
// gives kExitSuccess otherwise.
// Reference data drawn from the study's own values (report.settings) come
// from `columns`; a refusal of those (data too few to draw from) gives
// kExitUsage too.
int SimulateForReport(ParallelReport& report, std::span<const analysis::EigenKind> kinds, Streams streams,
                      const analysis::StudyColumns& columns = {});

// The files the options ask to write (--output FILE, --plot FILE.svg),
// checked before any work: see OutputFile. Throws OutputFileError with the
// whole message ("cannot write the plot to 'FILE': the folder ... does not
// exist") when one of them cannot be written, is one of the `inputs`, or
// both name the same file.
struct ReportFiles {
  std::optional<OutputFile> output;
  std::optional<OutputFile> plot;
};
ReportFiles CheckReportFiles(const ParsedOptions& options, std::span<const std::filesystem::path> inputs);

// Writes the report in the form the options ask for (text, --json or
// --csv) to standard output or the --output file, and the scree plot to the
// --plot file. A file that cannot be written keeps its old content; the
// report then still goes to standard output, the reason to standard error,
// and the exit status is 1.
int WriteReport(const ParallelReport& report, const ParsedOptions& options, const ReportFiles& files,
                Streams streams);

// "velmora-cli: <message>" on the error stream; gives kExitOutput.
int RefuseOutput(std::string_view message, std::ostream& err);

// Refuses --json together with --csv; gives an empty text when the output
// options are usable, otherwise the message.
std::string OutputOptionsProblem(const ParsedOptions& options);

// "velmora-cli: <message>" on the error stream; gives kExitUsage.
int RefuseInput(std::string_view message, std::ostream& err);

}  // namespace velmora::cli
