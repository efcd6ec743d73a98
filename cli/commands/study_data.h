#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analysis/base/correlation_type.h"
#include "analysis/input/missing_values.h"
#include "cli/options/command_line.h"
#include "cli/output/data_report.h"

namespace velmora::cli {

// A --data file read as the options say: its columns chosen, missing values
// marked, the correlation type settled and the correlation matrix of the
// analysed columns, with everything the outputs say about it.
struct StudyData {
  input::DataCorrelation correlation;
  DataDescription description;
  analysis::StudyColumns columns;  // the analysed values, kept only when asked for
};

// Throws InputError unless 2 to kMostVariables variables are analysed.
void CheckVariables(int variables);

// Reads the --data file. `threads` spreads ordinal correlations over
// threads; `keepColumns` keeps the analysed values (for reference data drawn
// from them). Throws InputError naming the file, OptionError for an option
// value that cannot be used.
StudyData ReadStudyData(const ParsedOptions& options, int threads, bool keepColumns);

}  // namespace velmora::cli
