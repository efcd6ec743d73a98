#pragma once

#include <string>

#include "analysis/study/study_result.h"

namespace velmora::report {

// The outcome of a comparison in one sentence, by the percentile rule:
// "Retain 5 components and 6 factors (95th percentile rule)", each kind
// that was run in its order, "1 component" in the singular. Empty for a
// study of random eigenvalues only, which has nothing to retain.
std::string AnswerSentence(const analysis::StudyResult& report);

}  // namespace velmora::report
