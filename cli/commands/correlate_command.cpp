/*
 * Builds the correlate subcommand. It reads a --data file as compare does and writes the
 * correlation matrix of its analysed columns as CSV. RunCorrelate first checks the --output file,
 * with the data file as the one input it may not replace. It then reads the data, sends the notes
 * about what was read to standard error, and writes the matrix to the file or to standard output.
 */
#include "cli/commands/correlate_command.h"

#include <filesystem>
#include <sstream>

#include "analysis/study/study_data.h"
#include "cli/commands/analysis_command.h"
#include "cli/options/data_options.h"
#include "cli/options/option_values.h"
#include "report/data_report.h"
#include "report/text_format.h"

namespace velmora::cli {
namespace {

// A header row of names after an empty corner cell, then one row per
// variable: its name and its correlations, each the shortest text that
// reads back as the same double.
std::string MatrixCsv(const input::DataCorrelation& correlation) {
  std::ostringstream out;
  // The header starts with a comma, which leaves the corner cell empty: names a and b give ",a,b".
  for (const std::string& name : correlation.names) out << ',' << report::CsvCell(name);
  out << '\n';
  const int v = correlation.correlation.size;
  // For V variables this writes V lines of one name and V numbers, so two variables give three
  // lines in all, counting the header.
  for (int i = 0; i < v; ++i) {
    out << report::CsvCell(correlation.names[static_cast<std::size_t>(i)]);
    for (int j = 0; j < v; ++j) out << ',' << report::ShortestText(correlation.correlation(i, j));
    out << '\n';
  }
  return out.str();
}

int RunCorrelate(const ParsedOptions& options, Streams streams) {
  std::optional<OutputFile> output;
  const int threads = ThreadsOption(options);
  if (options.values.contains("output")) {
    // The data file is the only input, so --output may not name it.
    const std::filesystem::path inputs[] = {options.value("data")};
    try {
      output.emplace(options.value("output"), inputs);
    } catch (const CliError& error) {
      // Wraps the OutputFile failure so the message names the target file.
      throw OutputError("cannot write the matrix to '" + options.value("output") + "': " + error.what());
    }
  }
  // The false leaves the analysed columns out, because only the matrix is written.
  const analysis::StudyData study = analysis::ReadStudyData(DataSourceOf(options), threads, false);
  for (const std::string& note : report::DataNotes(study.description)) SayError(streams.err, note);
  const std::string text = MatrixCsv(study.description.correlation);
  if (output) {
    // Replace returns an empty text on success; otherwise it returns the reason, and the file
    // keeps its old content.
    const std::string problem = output->Replace(text);
    if (problem.empty()) return kExitSuccess;
    SayError(streams.err, "cannot write the matrix to '" + options.value("output") + "': " + problem +
                              "; the file was left as it was and the matrix follows on standard output");
    streams.out << text;
    // The matrix is still written to standard output, but the status reports the failed file.
    return kExitOutput;
  }
  streams.out << text;
  streams.out.flush();
  // A failed write to standard output shows in the stream's state and gives kExitOutput.
  return streams.out ? kExitSuccess : kExitOutput;
}

}  // namespace

Subcommand CorrelateCommand() {
  std::vector<OptionSpec> options = {
      {"data", "FILE", true,
       "raw scores, read as compare --data reads them (the same options choose the columns, the\n"
       "      missing values and the correlation type)"},
      {"threads", "T", false, "threads for ordinal correlations (default: the processor count)"},
      {"output", "FILE.csv", false,
       "write the matrix to FILE.csv instead of standard output (replaced only once complete, never an "
       "input)"},
  };
  for (const OptionSpec& option : DataOptions()) options.push_back(option);
  return {
      "correlate",
      "The correlation matrix of the analysed columns of a data file, as compare analyses it (Pearson,\n"
      "polychoric or tetrachoric, after the same choice of columns and missing-value rule), written as CSV\n"
      "with a header row and a first column of names, which compare --correlation reads back. What was\n"
      "read and left out goes to standard error.",
      std::move(options), RunCorrelate};
}

}  // namespace velmora::cli
