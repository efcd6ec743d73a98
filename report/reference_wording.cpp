/*
 * Turns a study's random-data settings and results into English: a long description and a short
 * summary of the reference data, and a methods paragraph to paste into a paper. ReferencePhrase
 * and ReferenceDescription choose their wording first by the reference data kind (permutation,
 * resampling). Any other kind is then worded by whether its correlations are ordinal.
 * MethodsParagraph writes one stream in a fixed order: the units and matrices, the reference data,
 * data notes, how the means and percentiles were obtained, smoothing, Wishart drawing, the
 * percentile rank, communalities, singular fallbacks, the retained counts, and last the other
 * criteria.
 */
#include "report/reference_wording.h"

#include <algorithm>
#include <sstream>

#include "engine/number_forms.h"
#include "report/criteria_report.h"
#include "report/data_report.h"
#include "report/report_terms.h"
#include "report/text_format.h"

namespace velmora::report {
namespace {

using analysis::EigenKind;

// What the actual eigenvalues were compared with, for the methods paragraph.
std::string ReferencePhrase(const analysis::RandomSettings& s) {
  // This is the shared ending for the permutation, resampling and ordinal phrases; the plain
  // normal phrase returns without it.
  const std::string asActual =
      ", with " + CorrelationWord(s.correlation) + " correlations as for the actual data";
  switch (s.reference) {
    case analysis::ReferenceData::Permutation:
      return "reference data sets in which each variable's values were permuted independently (Buja & "
             "Eyuboglu, "
             "1992), which keeps every variable's distribution and breaks the correlations" +
             asActual;
    case analysis::ReferenceData::Resample:
      return "reference data sets in which each variable's values were drawn with replacement from its own "
             "values, independently of the other variables" +
             asActual;
    // Any other reference kind falls through to the normal-data wording below.
    default:
      break;
  }
  // Ordinal correlations get normal values cut at each item's thresholds; otherwise the data are
  // plain normal and no correlation word is added.
  if (analysis::IsOrdinal(s.correlation)) {
    return "random data of the same size: independent normal variables cut at each item's thresholds, so "
           "that "
           "every item kept its category proportions" +
           asActual;
  }
  return "random, uncorrelated normal data of the same size";
}

// The count and the noun agree: Plural(1, "factor", "factors") gives "1 factor", and Plural(0,
// ...) gives "0 factors".
std::string Plural(int count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

}  // namespace

std::string ReferenceDescription(const analysis::RandomSettings& s) {
  switch (s.reference) {
    case analysis::ReferenceData::Permutation:
      return "each data set the study's own columns, each permuted independently, with " +
             CorrelationWord(s.correlation) + " correlations";
    case analysis::ReferenceData::Resample:
      return "each data set drawn from each column's own values with replacement, column by column, with " +
             CorrelationWord(s.correlation) + " correlations";
    default:
      break;
  }
  if (analysis::IsOrdinal(s.correlation)) {
    return "each data set subjects x variables normal values drawn one by one, each variable cut at its "
           "item's "
           "thresholds so that its categories keep their proportions, with " +
           CorrelationWord(s.correlation) + " correlations";
  }
  // Only this plain normal, non-ordinal case names how the matrices were drawn: Wishart
  // cross-products, or raw values for any other method.
  return s.method == analysis::ReferenceMethod::Wishart
             ? "each correlation matrix from cross-products drawn as Wishart (Bartlett's decomposition)"
             : "each correlation matrix from subjects x variables normal values drawn one by one";
}

// "wishart method" for Pearson correlations of normal data, otherwise the
// correlations and the reference data: "polychoric correlations, permutation reference data".
std::string ReferenceSummary(const analysis::RandomSettings& s) {
  // This is the same condition as the Wishart sentence in MethodsParagraph: only non-ordinal
  // normal reference data are summarised by their method.
  if (s.reference == analysis::ReferenceData::Normal && !analysis::IsOrdinal(s.correlation)) {
    return std::string(analysis::MethodName(s.method)) + " method";
  }
  return std::string(analysis::CorrelationTypeName(s.correlation)) + " correlations, " +
         std::string(analysis::ReferenceDataName(s.reference)) + " reference data";
}

std::string MethodsParagraph(const analysis::StudyResult& report) {
  const analysis::RandomSettings& s = report.settings;
  const std::string replications = WithThousands(static_cast<std::uint64_t>(s.replications));
  // More than one kind means the paragraph joins the kinds with "and" and says that they share the
  // random data sets.
  const bool both = report.kinds.size() > 1;
  std::string units;
  std::string matrices;
  bool fallback = false;
  for (const analysis::KindResult& result : report.kinds) {
    const bool components = result.kind == EigenKind::Components;
    // With both kinds present this gives "components and common factors", in the order of
    // report.kinds.
    units += (units.empty() ? "" : " and ") + std::string(components ? "components" : "common factors");
    matrices += (matrices.empty() ? "" : " and of the ") +
                (components ? std::string("correlation matrix (principal components)")
                            : "reduced correlation matrix, with " + FactorDiagonalPhrase(s.factorDiagonal) +
                                  " (common factors),");
    // A singular matrix in any kind, actual or simulated, is enough to add the fallback sentence
    // further down.
    fallback = fallback || result.actualFallback || result.simulated.singularFallback;
  }
  std::ostringstream text;
  text << "The number of " << units << " to retain was determined by parallel analysis (Horn, 1965) with "
       << ProgramName() << ". The eigenvalues of the " << matrices << " of the " << report.size.variables
       << " variables (N = " << WithThousands(static_cast<std::uint64_t>(report.size.subjects))
       << ") were compared with those of " << ReferencePhrase(s)
       << (both ? ", both kinds from the same random data sets. " : ". ");
  // The correlation and missing-data sentences appear only when the result carries its data
  // report.
  if (report.data) text << CorrelationMethods(*report.data) << MissingMethods(*report.data);
  // The first kind with tablePositions above 0 decides the wording, and its count names how many
  // leading positions came from the tables.
  const auto tables =
      std::find_if(report.kinds.begin(), report.kinds.end(),
                   [](const analysis::KindResult& result) { return result.tablePositions > 0; });
  if (tables != report.kinds.end()) {
    text << "Mean random eigenvalues of the components for positions 1 to " << tables->tablePositions
         << " were interpolated from the program's built-in reference tables of Monte Carlo random "
            "eigenvalues; the other mean random eigenvalues and the "
         << PercentileOrdinal(s.percentile) << " percentiles were obtained by simulation with "
         << replications << " replications (seed " << s.seed << "). ";
  } else {
    text << "Mean random eigenvalues and " << PercentileOrdinal(s.percentile)
         << " percentiles were obtained by "
         << "simulation with " << replications << " replications (seed " << s.seed << "). ";
  }
  // The count is read from the first kind only, so it is given once even when both kinds are
  // present.
  if (const int smoothed = SmoothedReplications(report); smoothed > 0) {
    text << WithThousands(static_cast<std::uint64_t>(smoothed)) << " of the " << replications
         << " reference correlation matrices " << (smoothed == 1 ? "was" : "were")
         << " not positive definite and smoothed in the same way. ";
  }
  if (s.method == analysis::ReferenceMethod::Wishart && s.reference == analysis::ReferenceData::Normal &&
      !analysis::IsOrdinal(s.correlation)) {
    text << "The cross-products of each random data set were drawn directly from their Wishart distribution "
            "(Bartlett decomposition). ";
  }
  // For example, percentile 95 with 1,000 replications gives rank ceil(0.95 x 1000) = 950, the
  // 950th smallest value.
  const int rank = analysis::PercentileRank(s.percentile, s.replications);
  text << "The percentile was taken as the nearest-rank order statistic, the "
       << Ordinal(static_cast<std::uint64_t>(rank)) << " smallest of the " << replications
       << " simulated values at each position. ";
  // This sentence is written only when the EFA diagonal was chosen and factors were analysed; with
  // components alone the diagonal plays no part.
  if (s.factorDiagonal == analysis::FactorDiagonal::Efa && HasFactors(report)) {
    text << "The communalities on the diagonal were those of a one-factor minimum-residual (unweighted least "
            "squares) solution, fitted alike to the actual and to every random correlation matrix, with "
            "uniquenesses bounded to 0.005..1. ";
  }
  if (fallback) {
    text << "Where a correlation matrix was singular, each variable's largest absolute correlation with "
            "another "
            "variable took the place of its squared multiple correlation. ";
  }
  // A single kind names its own unit; with both kinds present the rule is stated for either.
  text << "Counting from the first, a " << (both ? "component or factor" : Unit(report.kinds.front().kind))
       << " was retained while its actual eigenvalue exceeded the random one: ";
  // There is one clause per kind, separated by semicolons, each giving the mean count and then the
  // percentile count.
  for (std::size_t k = 0; k < report.kinds.size(); ++k) {
    const analysis::KindResult& result = report.kinds[k];
    const std::string unit = Unit(result.kind);
    text << (k ? "; " : "") << Plural(result.retainedByMean, unit, unit + "s")
         << " by the mean criterion and " << Plural(result.retainedByPercentile, unit, unit + "s")
         << " by the " << PercentileOrdinal(s.percentile) << " percentile criterion";
  }
  text << '.';
  // Other criteria, if the result holds any, follow after the full stop.
  if (!report.criteria.empty()) text << ' ' << CriteriaMethods(report.criteria);
  return text.str();
}

}  // namespace velmora::report
