#pragma once

#include <QString>

#include "analysis/study/study_result.h"

namespace velmora::study {

// The answer of a study in one sentence, by the percentile rule: "Retain 5
// components and 6 factors (95th percentile rule)".
QString AnswerSentence(const analysis::StudyResult& study);

}  // namespace velmora::study
