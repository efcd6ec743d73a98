/*
 * Reads a raw-score file into what a study needs: the correlation matrix of the chosen columns, a
 * description of how the file was read and, when asked, the analysed values. ReadStudyData chooses
 * the columns, checks their count, marks the missing codes, settles the correlation type and then
 * correlates; an InputError from any of these comes back with the file's path in front.
 */
#include "analysis/study/study_data.h"

#include <algorithm>

#include "analysis/base/input_error.h"
#include "analysis/input/ordinal_correlation.h"
#include "engine/number_forms.h"

namespace velmora::analysis {
namespace {

// The missing-value markers the analysed columns of a file that marks them
// itself held, each once; nothing for other files.
std::optional<std::vector<std::string>> FileMissingMarkers(const input::ColumnTable& table,
                                                           const input::ColumnChoice& choice) {
  // Files that do not mark missing values themselves give nullopt, while a file that does gives a
  // list, which is empty when the analysed columns held no markers.
  if (!table.ownMissingMarkers) return std::nullopt;
  std::vector<std::string> markers;
  for (const std::size_t column : choice.analysed) {
    for (const std::string& marker : table.columns[column].missingMarkers) {
      // The linear search drops duplicates and keeps the order in which markers were first seen
      // across the analysed columns.
      if (std::find(markers.begin(), markers.end(), marker) == markers.end()) markers.push_back(marker);
    }
  }
  return markers;
}

}  // namespace

void CheckVariables(int variables) {
  if (variables < 2) {
    throw InputError("at least 2 variables are needed for a parallel analysis; found " +
                     std::to_string(variables));
  }
  if (variables > kMostVariables) {
    throw InputError("at most " + WithThousands(static_cast<std::uint64_t>(kMostVariables)) +
                     " variables can be analysed");
  }
}

StudyData ReadStudyData(const DataSource& source, int threads, bool keepColumns) {
  input::ColumnTable table = input::ReadDataFile(source.path, source.file);
  StudyData study;
  DataDescription& data = study.description;
  input::ColumnChoice choice;
  const bool automatic = source.correlation.how == CorrelationChoice::How::Automatic;
  // The type starts as the source's type with an empty reason; only Automatic replaces it, so
  // Default and Given correlate with that type.
  input::CorrelationTypeChoice type{source.correlation.type, {}};
  try {
    choice = input::ChooseColumns(table, source.columns, source.exclude);
    CheckVariables(static_cast<int>(choice.analysed.size()));
    input::MarkMissingCodes(table, choice, source.missingCodes);
    data.likelyCodes = input::LikelyMissingCodes(table, choice);
    // Automatic decides from the columns; by default Pearson is taken and
    // the columns only decide whether to say what Automatic would take.
    if (source.correlation.how != CorrelationChoice::How::Given) {
      const input::CorrelationTypeChoice suggested = input::AutoCorrelationType(table, choice);
      if (automatic) {
        type = suggested;
      } else if (IsOrdinal(suggested.type)) {
        // Under Default the suggestion becomes only a hint, and only when the suggested type is
        // ordinal.
        type.reason = "--correlation-type auto would take " +
                      std::string(CorrelationTypeName(suggested.type)) + " correlations: " + suggested.reason;
      }
    }
    data.correlation = input::CorrelationOfColumns(table, choice, source.missing, type.type, threads);
    if (keepColumns) study.columns = input::AnalysedColumns(table, choice, source.missing);
  } catch (const InputError& error) {
    throw InputError("'" + source.path + "': " + error.what());
  }
  // These moves come after the try block because the table and the choice are still read inside
  // it.
  data.reading = std::move(table.source);
  data.leftOut = std::move(choice.leftOut);
  data.columnNotes = std::move(choice.notes);
  data.missingCodes = source.file.text.missingMarkers;
  data.fileMarkers = FileMissingMarkers(table, choice);
  // Given leaves type.reason empty, so its ordinalHint stays empty.
  if (automatic) {
    data.typeReason = "--correlation-type auto: " + type.reason;
  } else {
    data.ordinalHint = std::move(type.reason);
  }
  return study;
}

}  // namespace velmora::analysis
