#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "analysis/base/correlation_type.h"
#include "analysis/study/study_data.h"

namespace velmora::study {

// One column of a data file as the data panel lists it.
struct ColumnEntry {
  std::size_t position = 0;  // from 1, in file order
  std::string name;
  bool analysable = true;  // false: left out by its content, with `reason`
  std::string reason;
  std::size_t missing = 0;  // missing cells, when analysed
};

// A data file at a glance, before it is analysed: how it was read, its rows
// and columns, the missing values in the columns analysed, and the
// correlation type the choices settle on.
struct DataOverview {
  std::string reading;
  std::size_t rows = 0;
  std::vector<ColumnEntry> columns;
  std::size_t missingCells = 0;
  std::size_t incompleteRows = 0;
  std::vector<std::string> worstColumns;  // "'q3' (12)", most missing first, at most three
  analysis::CorrelationType type = analysis::CorrelationType::Pearson;
  std::string typeReason;  // the automatic type: why the columns take it
  std::string problem;     // why the columns cannot be analysed as chosen, naming the file; empty if they can
};

// Reads the data file of `source` (its exclusions, the columns at the
// positions `excluded`, and missing codes applied) for the data panel.
// Throws InputError naming the file when it cannot be read; a file read
// whose columns cannot be chosen gives its columns and the problem.
DataOverview ReadDataOverview(const analysis::DataSource& source, const std::vector<std::size_t>& excluded);

}  // namespace velmora::study
