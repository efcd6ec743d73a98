/*
 * Reads a --data file for an analysis. Option values are parsed first, so a bad value fails before
 * the file is read. The table is then read, its columns chosen, the variable count checked,
 * missing codes marked, the correlation type settled and the correlation matrix computed. Any
 * InputError in that stretch is rethrown with the file path in front. Last, a DataDescription
 * gathers what the outputs say about the data.
 */
#include "cli/commands/study_data.h"

#include "analysis/base/input_error.h"
#include "analysis/input/column_choice.h"
#include "analysis/input/data_file.h"
#include "analysis/input/ordinal_correlation.h"
#include "cli/commands/analysis_command.h"
#include "cli/options/data_options.h"
#include "cli/options/option_values.h"
#include "engine/number_forms.h"

namespace velmora::cli {

void CheckVariables(int variables) {
  // A file with one analysed column gives "found 1".
  if (variables < 2) {
    throw analysis::InputError("at least 2 variables are needed for a parallel analysis; found " +
                               std::to_string(variables));
  }
  if (variables > kMostVariables) {
    throw analysis::InputError("at most " + WithThousands(static_cast<std::uint64_t>(kMostVariables)) +
                               " variables can be analysed");
  }
}

StudyData ReadStudyData(const ParsedOptions& options, int threads, bool keepColumns) {
  const std::string& path = options.value("data");
  // An empty list (a script's variable that came out empty) would otherwise read as no list: every column.
  if (options.values.contains("columns") && options.value("columns").empty()) {
    throw OptionError{"--columns is empty: name the columns to analyse, or leave it out to analyse them all"};
  }
  const input::MissingRule rule = MissingRuleOption(options);
  const std::vector<double> codes = MissingCodeNumbers(options);
  const std::optional<analysis::CorrelationType> asked = CorrelationTypeOption(options);
  input::ColumnTable table = input::ReadDataFile(path, DataFileOptionsOf(options));
  StudyData study;
  input::ColumnChoice choice;
  std::vector<input::LikelyCode> likelyCodes;
  // The type starts as the asked one, or Pearson, with no reason. It stays that way when auto is
  // not involved.
  input::CorrelationTypeChoice type{asked.value_or(analysis::CorrelationType::Pearson), {}};
  try {
    choice = input::ChooseColumns(table, options.values.contains("columns") ? options.value("columns") : "",
                                  options.values.contains("exclude") ? options.value("exclude") : "");
    CheckVariables(static_cast<int>(choice.analysed.size()));
    input::MarkMissingCodes(table, choice, codes);
    likelyCodes = input::LikelyMissingCodes(table, choice);
    // auto decides from the columns; without the option, Pearson is taken
    // and the columns only decide whether to say what auto would take.
    const bool automaticAsked = !asked;
    const bool defaulted = !options.values.contains("correlation-type");
    // When no type value was parsed, the automatic choice is taken whole. When the option was
    // absent but a type was parsed, that type stays, and a reason is kept only if auto would have
    // taken an ordinal type. When a type was asked for explicitly, the columns are not inspected
    // at all.
    if (automaticAsked || defaulted) {
      const input::CorrelationTypeChoice automatic = input::AutoCorrelationType(table, choice);
      if (automaticAsked) {
        type = automatic;
      } else if (analysis::IsOrdinal(automatic.type)) {
        type.reason = "--correlation-type auto would take " +
                      std::string(analysis::CorrelationTypeName(automatic.type)) + " correlations: " +
                      automatic.reason;
      }
    }
    study.correlation = input::CorrelationOfColumns(table, choice, rule, type.type, threads);
    if (keepColumns) study.columns = input::AnalysedColumns(table, choice, rule);
  } catch (const analysis::InputError& error) {
    // Prefixes the path, so "found 1" reads as "'FILE': at least 2 variables...".
    throw analysis::InputError("'" + path + "': " + error.what());
  }
  study.description = DescribeData(std::move(table.source), choice, study.correlation, options.all("missing-code"),
                                   std::move(likelyCodes));
  study.description.fileMarkers = FileMissingMarkers(table, choice);
  // With a parsed type, the reason is only a hint of what auto would take. Otherwise it explains
  // the automatic choice.
  if (asked) {
    study.description.ordinalHint = std::move(type.reason);
  } else {
    study.description.typeReason = "--correlation-type auto: " + type.reason;
  }
  return study;
}

}  // namespace velmora::cli
