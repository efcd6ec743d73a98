/*
 * Turns a study's per-kind retained counts and its percentile setting into one sentence.
 */
#include "report/answer_sentence.h"

#include "report/text_format.h"

namespace velmora::report {
namespace {

std::string Count(const analysis::KindResult& result) {
  const int count = result.retainedByPercentile;
  // Every kind other than Components is named a factor.
  const char* unit = result.kind == analysis::EigenKind::Components ? "component" : "factor";
  return std::to_string(count) + ' ' + unit + (count == 1 ? "" : "s");
}

}  // namespace

std::string AnswerSentence(const analysis::StudyResult& report) {
  if (!report.comparison || report.kinds.empty()) return {};
  std::string sentence = "Retain";
  for (std::size_t i = 0; i < report.kinds.size(); ++i) {
    // The joiners give no serial comma: three kinds read "Retain A, B and C", two read "Retain A
    // and B".
    sentence += (i == 0 ? " " : i + 1 == report.kinds.size() ? " and " : ", ") + Count(report.kinds[i]);
  }
  return sentence + " (" + PercentileOrdinal(report.settings.percentile) + " percentile rule)";
}

}  // namespace velmora::report
