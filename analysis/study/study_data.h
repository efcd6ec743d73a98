#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/base/correlation_type.h"
#include "analysis/input/column_choice.h"
#include "analysis/input/correlation_file.h"
#include "analysis/input/data_file.h"
#include "analysis/input/missing_values.h"

namespace velmora::analysis {

// The largest study analysed: as many variables as a correlation matrix
// may have, and subjects up to a million.
inline constexpr std::int64_t kMostVariables = input::kMostMatrixVariables;
inline constexpr std::int64_t kMostSubjects = 1'000'000;

// Throws InputError unless 2 to kMostVariables variables are analysed.
void CheckVariables(int variables);

// How the correlation type of a data file is settled: Pearson unless asked
// (saying what Automatic would take when the columns look ordinal), the
// type the columns suggest, or the type given.
struct CorrelationChoice {
  enum class How { Default, Automatic, Given };
  How how = How::Default;
  CorrelationType type = CorrelationType::Pearson;  // with Given
};

// A file of raw scores and how to read it: the file's own options (whose
// text missing markers are also the missing-value codes as given), the
// columns to analyse and leave out (empty: every column, none), the values
// that mark missing ones and what to do with rows that miss values.
struct DataSource {
  std::string path;
  input::DataFileOptions file;
  std::string columns;
  std::string exclude;
  std::vector<double> missingCodes;
  input::MissingRule missing = input::MissingRule::None;
  CorrelationChoice correlation;
};

// How a data file was read, which columns were analysed and how missing
// values were handled: what every output form says about the data.
struct DataDescription {
  input::DataCorrelation correlation;  // of the analysed columns, with their names, N and missing values
  std::string reading;                 // the file's dialect and layout
  std::vector<input::LeftOutColumn> leftOut;
  std::vector<std::string> columnNotes;   // analysed columns a reader might not expect (dates, identifiers)
  std::vector<std::string> missingCodes;  // given by the user
  // A file that marks missing values itself (SPSS, Stata, SAS): the markers
  // the analysed columns held, in place of the text markers.
  std::optional<std::vector<std::string>> fileMarkers;
  std::vector<input::LikelyCode>
      likelyCodes;          // analysed values that look like undeclared missing-value codes
  std::string typeReason;   // Automatic: what it took and why
  std::string ordinalHint;  // Pearson by default on data that look ordinal: what Automatic would take
  bool referenceFromData =
      false;  // the reference data sets are drawn from these rows (permutation, resample)
};

// A data file read as its source says, and the analysed values when asked for.
struct StudyData {
  DataDescription description;
  StudyColumns columns;
};

// Reads the data file. `threads` spreads ordinal correlations over threads;
// `keepColumns` keeps the analysed values (for reference data drawn from
// them). Throws InputError naming the file.
StudyData ReadStudyData(const DataSource& source, int threads, bool keepColumns);

}  // namespace velmora::analysis
