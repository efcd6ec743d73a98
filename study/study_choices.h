#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/base/correlation_type.h"
#include "analysis/base/eigen_kind.h"
#include "analysis/input/missing_values.h"
#include "analysis/parallel/random_eigenvalues.h"
#include "analysis/study/study_data.h"
#include "analysis/study/study_request.h"

namespace velmora::study {

// Everything the window asks of a study: the data file, the columns the
// user left out, how missing values are handled, and the settings. Every
// default is the command line's: the library's own defaults, both kinds, no
// criteria.
struct StudyChoices {
  std::string path;
  std::vector<std::size_t> excluded;          // columns the user left out, by position from 1
  std::optional<input::MissingRule> missing;  // not chosen yet: a file with missing values waits
  std::vector<std::string> missingCodes;      // values that mark missing cells, each a number
  analysis::CorrelationChoice correlation;
  analysis::ReferenceData reference = analysis::ReferenceData::Normal;
  std::vector<analysis::EigenKind> kinds = {analysis::EigenKind::Components, analysis::EigenKind::Factors};
  analysis::RandomSettings settings;  // replications, seed and percentile are taken from here
  std::vector<std::string> criteria;
};

// The most replications a run may have and still follow every change at once.
inline constexpr int kMostQuickReplications = 20'000;

// The data file and how to read it, as the command line reads --data with
// the same choices. The missing rule not yet chosen reads as none.
analysis::DataSource DataSourceOf(const StudyChoices& choices);

// The study the choices ask for, with the data file as its source.
analysis::StudyRequest StudyRequestOf(const StudyChoices& choices);

// Whether a run is quick enough to follow every change without waiting for
// Run: Pearson correlations (`resolved` is what the file's columns settle
// on) on normal reference data drawn at once, without comparison data, and
// not too many replications.
bool QuickRun(const StudyChoices& choices, analysis::CorrelationType resolved);

// The missing-value codes in a line such as "-99, 999 -9": the numbers, or
// the empty list and `problem` naming the first word that is no number.
std::vector<std::string> MissingCodesOf(const std::string& line, std::string& problem);

// The seed typed: a whole number from 0 to 2^64 - 1 in decimal digits only,
// or nothing.
std::optional<std::uint64_t> SeedOf(const std::string& text);

}  // namespace velmora::study
