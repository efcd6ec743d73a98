/*
 * Small wording helpers shared by the report outputs. They give the program name, words for
 * correlation types, eigenvalue kinds and factor diagonals, and the nearest-rank percentile
 * definition, each taken straight from the settings or the result passed in.
 */
#include "report/report_terms.h"

#include <algorithm>
#include <cstdint>

#include "engine/number_forms.h"
#include "report/text_format.h"

namespace velmora::report {

using analysis::EigenKind;

std::string_view ProgramName() {
  // The version macro must be a string literal, since it is joined to the name by literal
  // concatenation at compile time.
  return "Velmora Analysis " VELMORA_VERSION_MAJOR_MINOR;
}

int SmoothedReplications(const analysis::StudyResult& report) {
  // Only the first kind's count is read; an empty report gives 0.
  return report.kinds.empty() ? 0 : report.kinds.front().simulated.smoothedReplications;
}

std::string CorrelationWord(analysis::CorrelationType type) {
  // Pearson is capitalised as a name; other types use CorrelationTypeName as it stands.
  return type == analysis::CorrelationType::Pearson ? "Pearson"
                                                    : std::string(analysis::CorrelationTypeName(type));
}

std::string Unit(EigenKind kind) {
  return kind == EigenKind::Components ? "component" : "factor";
}

bool HasFactors(const analysis::StudyResult& report) {
  return std::any_of(report.kinds.begin(), report.kinds.end(),
                     [](const analysis::KindResult& result) { return result.kind == EigenKind::Factors; });
}

std::string FactorDiagonalPhrase(analysis::FactorDiagonal diagonal) {
  return diagonal == analysis::FactorDiagonal::Smc
             ? "squared multiple correlations on the diagonal"
             : "the communalities of a one-factor minimum-residual solution on the diagonal";
}

std::string PercentileDefinition(const analysis::RandomSettings& settings) {
  // This rank matches the one in MethodsParagraph: 95 with 1,000 replications gives rank 950.
  const std::string ordinal = Ordinal(
      static_cast<std::uint64_t>(analysis::PercentileRank(settings.percentile, settings.replications)));
  return "nearest rank: at each position the " + ordinal + " smallest of the " +
         WithThousands(static_cast<std::uint64_t>(settings.replications)) +
         " simulated values (rank = ceil(P/100 x replications))";
}

}  // namespace velmora::report
