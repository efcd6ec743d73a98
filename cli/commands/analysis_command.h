#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/study/run_study.h"
#include "cli/io/output_file.h"
#include "cli/options/command_line.h"

namespace velmora::cli {

// A command's own options followed by those simulate and compare share:
// the simulation's settings and the output forms.
std::vector<OptionSpec> WithSharedOptions(std::vector<OptionSpec> own);

// Runs the study with a progress meter per stage on the error stream,
// wiped before anything else is said there. Throws what RunStudy throws.
analysis::StudyResult RunStudyWithProgress(analysis::StudyRequest request, std::ostream& err);

// The files the options ask to write (--output FILE, --plot FILE.svg),
// checked before any work: see OutputFile. Throws an OutputError with the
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
// and the exit status is 1. Throws a UsageError, before writing anything,
// for a value that is not a finite number (see NonFiniteValue).
int WriteReport(const analysis::StudyResult& study, const ParsedOptions& options, const ReportFiles& files,
                Streams streams);

// Refuses --json together with --csv with a UsageError.
void CheckOutputOptions(const ParsedOptions& options);

}  // namespace velmora::cli
