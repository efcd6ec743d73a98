#pragma once

#include <stdexcept>

#include "analysis/study/study_request.h"
#include "analysis/study/study_result.h"

namespace velmora::analysis {

// The study was cancelled by its progress hook; nothing of it is a result.
class StudyCancelled : public std::runtime_error {
 public:
  StudyCancelled() : std::runtime_error("the study was cancelled") {}
};

// Runs the parallel analysis the request asks for: reads the actual
// eigenvalues from the source, simulates the random ones for every kind
// from the same random data sets, takes the random means and the counts to
// retain by the mean and the percentile rule, and runs the criteria asked
// for. Throws InputError on a request or input that cannot be analysed
// (naming the file, the value and the limit), StudyCancelled when the
// progress hook says stop. May be run on any thread; the hooks are called
// on that thread.
StudyResult RunStudy(const StudyRequest& request);

}  // namespace velmora::analysis
