/*
 * Maps the window's StudyChoices onto the library's DataSource and StudyRequest, and parses what
 * the user types for missing-value codes and the seed. StudyRequestOf builds on DataSourceOf and
 * adds kinds, settings, reference data, thread count and criteria. QuickRun decides from the
 * choices and the resolved correlation type whether a run may follow each change without waiting
 * for Run.
 */
#include "study/study_choices.h"

#include <algorithm>
#include <charconv>
#include <sstream>
#include <thread>

#include "analysis/base/numbers.h"
#include "analysis/input/data_file.h"
#include "analysis/input/file_pieces.h"

namespace velmora::study {
namespace {

// Cap on worker threads, however many cores the machine reports.
constexpr unsigned kMostThreads = 256;

// Said when a file or its numbers are larger than the window reads.
constexpr const char* kTooLargeForWindow = "the window reads files up to this size";

// Joins positions with commas: {2, 5} gives "2,5", and an empty list gives the empty text.
std::string PositionList(const std::vector<std::size_t>& positions) {
  std::string list;
  for (const std::size_t position : positions) {
    if (!list.empty()) list += ',';
    list += std::to_string(position);
  }
  return list;
}

}  // namespace

analysis::DataSource DataSourceOf(const StudyChoices& choices) {
  analysis::DataSource source;
  source.path = choices.path;
  // Positions, not names: a name may hold a comma or a hyphen.
  source.exclude = PositionList(choices.excluded);
  // A rule not chosen yet reads as none.
  source.missing = choices.missing.value_or(input::MissingRule::None);
  // The codes go in twice: as text markers for text files, and as numbers where ParseStrictNumber
  // accepts them; a code it rejects is left out of the numeric list only.
  source.file.text.missingMarkers = choices.missingCodes;
  for (const std::string& code : choices.missingCodes) {
    double value = 0.0;
    if (analysis::ParseStrictNumber(code, value)) source.missingCodes.push_back(value);
  }
  source.correlation = choices.correlation;
  // Megabytes to bytes: a shift by 20 multiplies by 1,048,576.
  source.file.mostBytes = input::kDefaultMostFileMegabytes << 20;
  source.file.howToRaise = kTooLargeForWindow;
  input::LimitMemory(source.file, input::kDefaultMostMemoryMegabytes << 20, kTooLargeForWindow);
  return source;
}

analysis::StudyRequest StudyRequestOf(const StudyChoices& choices) {
  analysis::StudyRequest request;
  request.source = DataSourceOf(choices);
  request.kinds = choices.kinds;
  request.settings = choices.settings;
  request.settings.reference = choices.reference;
  // hardware_concurrency may give 0 when unknown; the clamp keeps the count between 1 and
  // kMostThreads.
  request.settings.threads =
      static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, kMostThreads));
  request.criteria = choices.criteria;
  return request;
}

bool QuickRun(const StudyChoices& choices, analysis::CorrelationType resolved) {
  const bool comparisonData =
      std::find(choices.criteria.begin(), choices.criteria.end(), "cd") != choices.criteria.end();
  return resolved == analysis::CorrelationType::Pearson &&
         choices.reference == analysis::ReferenceData::Normal &&
         choices.settings.method == analysis::ReferenceMethod::Wishart && !comparisonData &&
         choices.settings.replications <= kMostQuickReplications;
}

// Commas and semicolons become spaces, so "-99, 999;-9" splits into "-99", "999" and "-9".
// Duplicates are dropped by their text, so "9" and "9.0" are both kept.
std::vector<std::string> MissingCodesOf(const std::string& line, std::string& problem) {
  std::string spaced = line;
  std::replace(spaced.begin(), spaced.end(), ',', ' ');
  std::replace(spaced.begin(), spaced.end(), ';', ' ');
  std::istringstream words(spaced);
  std::vector<std::string> codes;
  problem.clear();
  for (std::string word; words >> word;) {
    double value = 0.0;
    if (!analysis::ParseStrictNumber(word, value)) {
      problem = "'" + word + "' is not a number";
      return {};
    }
    if (std::find(codes.begin(), codes.end(), word) == codes.end()) codes.push_back(word);
  }
  return codes;
}

std::optional<std::uint64_t> SeedOf(const std::string& text) {
  std::uint64_t value = 0;
  const char* const end = text.data() + text.size();
  // from_chars takes no sign nor space, so digits alone are read whole.
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // from_chars stops at the first non-digit, so "12a" leaves stop short of end and is refused;
  // "18446744073709551616" overflows and gives an error.
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

}  // namespace velmora::study
