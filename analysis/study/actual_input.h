#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analysis/base/square_matrix.h"
#include "analysis/parallel/actual_eigenvalues.h"
#include "analysis/study/study_request.h"

namespace velmora::analysis {

// The actual eigenvalues of a study, one list per kind asked for, and
// where they came from.
struct ActualInput {
  std::vector<ActualEigenvalues> kinds;
  StudySize size;
  std::string source;  // what the eigenvalues were taken from, in words
  std::optional<DataDescription> data;
  CorrelationType type = CorrelationType::Pearson;
  StudyColumns columns;                     // for reference data drawn from them, and for comparison data
  std::optional<SquareMatrix> correlation;  // absent when eigenvalues are given
};

// Reads the actual eigenvalues from a source other than RandomOnly; the
// data's values are kept where the reference data or ordinal correlations
// draw on them, or `keepColumns` asks for them. Throws InputError.
ActualInput ReadActualInput(const StudyRequest& request, bool keepColumns);

}  // namespace velmora::analysis
