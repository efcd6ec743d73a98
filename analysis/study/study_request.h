#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "analysis/base/eigen_kind.h"
#include "analysis/input/delimited_text.h"
#include "analysis/parallel/random_eigenvalues.h"
#include "analysis/study/study_data.h"

namespace velmora::analysis {

// A correlation matrix in a file, and the subjects behind it.
struct CorrelationSource {
  std::string path;
  input::DialectChoice dialect;
  std::uint64_t mostBytes = 0;  // the largest file read
  std::string howToRaise;       // said when the file is larger
  int subjects = 0;
};

// Actual eigenvalues as given, largest first, of one kind (the request's
// only kind); `size.variables` may exceed their count when only the leading
// ones are given.
struct GivenEigenvalues {
  std::vector<double> values;
  StudySize size;
};

// Random eigenvalues only, of a study of this size: nothing to compare.
struct RandomOnly {
  StudySize size;
};

using StudySource = std::variant<RandomOnly, DataSource, CorrelationSource, GivenEigenvalues>;

// The parts of a study that report progress, in the order they run.
enum class StudyStage { Simulation, Criteria };

// Called now and then on the thread that runs the study, with the work of
// the stage done so far and its whole; `done` rises to `total` within a
// stage. Returning false cancels the study.
using StudyProgress = std::function<bool(StudyStage stage, std::int64_t done, std::int64_t total)>;

// Everything a parallel analysis is asked for.
struct StudyRequest {
  StudySource source;
  std::vector<EigenKind> kinds;  // components before factors
  // The simulation's settings; settings.correlation is settled by the
  // source (a data file's type, Pearson otherwise), settings.method by the
  // reference data and the correlation type where they need data drawn.
  RandomSettings settings;
  bool methodGiven = false;  // settings.method was asked for, not taken by default
  bool tableMeans =
      false;  // the random means of components from the built-in tables where they cover the study
  std::vector<std::string> criteria;  // names of the criteria to run besides (criteria::CriteriaTable)
  double alpha = 0.05;                // level of the sequential model tests
  StudyProgress progress;
  // Called once a data file is read, before the simulation, so that what
  // was read can be shown while the rest runs.
  std::function<void(const DataDescription&)> dataRead;
};

}  // namespace velmora::analysis
