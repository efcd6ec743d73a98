/*
 * Turns a data description into the report's wording about the input data: which columns were
 * analysed or left out and why, how missing values were counted and handled, how the correlations
 * were computed or smoothed, and warnings about an indefinite matrix, linearly dependent columns
 * and values that look like missing-value codes. DataNotes gathers the note lines into one list,
 * taking in CorrelationNotes and DataWarnings. CorrelationMethods and MissingMethods phrase the
 * same facts as sentences for a methods paragraph, each ending in a space when not empty so more
 * text can follow. Long name and dependence lists are cut to a fixed size with a count of the
 * rest.
 */
#include "report/data_report.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <sstream>

#include "analysis/base/quoted.h"
#include "analysis/ordinal/smoothing_floor.h"
#include "engine/number_forms.h"
#include "report/report_terms.h"

namespace velmora::report {
namespace {

using analysis::Quoted;

// At most 12 names are listed; with 15 names NameList shows the first 12 followed by ", ... and 3
// more".
constexpr std::size_t kNamesShown = 12;
// Only the first 5 dependences get their own equation; the rest are summed up in one warning.
constexpr std::size_t kDependencesShown = 5;

std::string Count(std::size_t count, std::string_view one, std::string_view many) {
  // Only exactly one takes the singular: 0 gives "0 cells", 1 gives "1 cell".
  return WithThousands(count) + " " + std::string(count == 1 ? one : many);
}

std::string ColumnLabel(const input::LeftOutColumn& column) {
  const std::string position = "column " + std::to_string(column.position);
  return column.name.empty() ? position : Quoted(column.name) + " (" + position + ")";
}

std::string NameList(const std::vector<std::string>& names) {
  std::string text;
  for (std::size_t i = 0; i < names.size() && i < kNamesShown; ++i) text += (i ? ", " : "") + names[i];
  if (names.size() > kNamesShown) text += ", ... and " + WithThousands(names.size() - kNamesShown) + " more";
  return text;
}

std::string PairRows(const analysis::DataDescription& data) {
  // Equal fewest and most pair counts read "500 rows each"; otherwise a range such as "480 to 500
  // rows".
  return data.correlation.fewestPairRows == data.correlation.mostPairRows
             ? WithThousands(data.correlation.fewestPairRows) + " rows each"
             : WithThousands(data.correlation.fewestPairRows) + " to " +
                   WithThousands(data.correlation.mostPairRows) + " rows";
}

// The missing values, the rule and N.
std::string MissingNote(const analysis::DataDescription& data) {
  // Even with nothing missing the markers are listed, so the reader knows what would have counted
  // as missing.
  if (data.correlation.missingCells == 0) {
    return "Missing values: none among the analysed columns (" + MissingMarkers(data) +
           " count as missing); N = " + WithThousands(data.correlation.rows) + ".";
  }
  std::string missing = "Missing values (" + MissingMarkers(data) +
                        "): " + Count(data.correlation.missingCells, "cell", "cells") + " in " +
                        WithThousands(data.correlation.incompleteRows) + " of " +
                        Count(data.correlation.rows, "row", "rows") + "; ";
  if (data.correlation.rule == input::MissingRule::Listwise) {
    return missing + "listwise: the " +
           Count(data.correlation.incompleteRows, "incomplete row", "incomplete rows") +
           " set aside, N = " + WithThousands(static_cast<std::size_t>(data.correlation.subjects)) + ".";
  }
  // The pairwise note goes on to name the reference data's N: all rows when they are drawn from
  // the data, otherwise the stored subjects count, which the sentence calls the fewest rows behind
  // any correlation.
  missing += "pairwise: each correlation from the rows complete for its pair (" + PairRows(data) + "); ";
  if (data.referenceFromData) {
    return missing + "the reference data sets are drawn from all " + WithThousands(data.correlation.rows) +
           " rows, their missing values moving with the others, and correlated the same way.";
  }
  return missing +
         "the simulation takes N = " + WithThousands(static_cast<std::size_t>(data.correlation.subjects)) +
         ", the fewest rows behind any correlation, so that it asks no more of the data than the least "
         "supported "
         "correlation gives.";
}

std::size_t Pairs(const analysis::DataDescription& data) {
  // The number of distinct variable pairs, n(n-1)/2: 10 analysed variables give 45 pairs.
  return data.correlation.names.size() * (data.correlation.names.size() - 1) / 2;
}

std::string SmallestEigenvalue(double value) {
  return Format(value, NumberForm::ZeroPointFour);
}

std::string SmoothingSteps(const analysis::DataDescription& data) {
  std::ostringstream floor;
  // The floor is printed with default stream formatting, up to 6 significant digits.
  floor << ordinal::kSmoothingFloor;
  return "eigenvalues below " + floor.str() + " raised to it, all rescaled to sum to " +
         std::to_string(data.correlation.names.size()) +
         ", the matrix rebuilt from them and rescaled to a unit diagonal";
}

// A coefficient to 4 significant digits, without a leading 1.
std::string Multiplier(double magnitude) {
  std::ostringstream text;
  text << std::setprecision(4) << magnitude;
  // A magnitude that prints as 1 at 4 digits is dropped, so a term reads 'a' rather than 1 'a';
  // any other keeps a trailing space before the name.
  return text.str() == "1" ? "" : text.str() + " ";
}

// "'x6' = 'x1' + 'x2' within 1e-10: ...", in the data's units where they are known.
std::string DependenceWarning(const analysis::LinearDependence& dependence,
                              const std::vector<std::string>& names) {
  const auto name = [&](int column) { return Quoted(names[static_cast<std::size_t>(column)]); };
  std::string text = name(dependence.column) + " =";
  for (std::size_t t = 0; t < dependence.terms.size(); ++t) {
    const double coefficient = dependence.terms[t].coefficient;
    // The first term gets no leading plus, and a negative first term no space after its minus:
    // coefficients -1 and 2 give "'y' = -'a' + 2 'b'".
    text += coefficient < 0 ? (t == 0 ? " -" : " - ") : (t == 0 ? " " : " + ");
    text += Multiplier(std::abs(coefficient)) + name(dependence.terms[t].column);
  }
  std::ostringstream constant;
  constant << std::setprecision(4) << std::abs(dependence.constant);
  // The constant is shown only when it does not print as 0 at 4 significant digits, with its sign
  // as the joiner.
  if (constant.str() != "0") text += (dependence.constant < 0 ? " - " : " + ") + constant.str();
  std::ostringstream tolerance;
  tolerance << analysis::kDependenceTolerance;
  // Without the data's units the equation is in standard scores, and the text says so.
  return text + (dependence.dataUnits ? "" : " in standard scores") + " within " + tolerance.str() +
         ": these columns are linearly dependent and their correlation matrix is singular; leave one of them "
         "out.";
}

// "'a' holds -99 in 1 row, far from its other values (1 to 8): if -99 marks
// a missing value, give --missing-code -99.", or for several columns with
// the same code "'a', 'b' hold -99 in 2 rows each, ...".
std::string LikelyCodeWarning(const std::vector<const input::LikelyCode*>& group) {
  // The group is never empty, since DataWarnings creates each group together with its first code;
  // the loop widens the row-count range and the value range across all its columns, starting from
  // the first.
  const input::LikelyCode& first = *group.front();
  std::vector<std::string> columns;
  std::size_t fewest = first.count;
  std::size_t most = first.count;
  double lowest = first.lowest;
  double highest = first.highest;
  for (const input::LikelyCode* likely : group) {
    columns.push_back(Quoted(likely->column));
    fewest = std::min(fewest, likely->count);
    most = std::max(most, likely->count);
    lowest = std::min(lowest, likely->lowest);
    highest = std::max(highest, likely->highest);
  }
  std::ostringstream text;
  // One column names its own count; several give one count when all agree, otherwise a range such
  // as "2 to 5 rows".
  if (group.size() == 1) {
    text << columns.front() << " holds " << first.code << " in " << Count(first.count, "row", "rows")
         << ", far from its other values (";
  } else {
    // When more columns are named than the list shows, their total follows in parentheses.
    text << NameList(columns)
         << (columns.size() > kNamesShown ? " (" + WithThousands(columns.size()) + " columns)" : "")
         << " hold " << first.code << " in "
         << (fewest == most ? Count(most, "row", "rows")
                            : WithThousands(fewest) + " to " + Count(most, "row", "rows"))
         << " each, far from their other values (";
  }
  // The value range uses default stream formatting, and the code is repeated as the option's
  // argument.
  text << lowest << " to " << highest << "): if " << first.code
       << " marks a missing value, give --missing-code " << first.code << ".";
  return text.str();
}

}  // namespace

std::string_view MissingRuleName(input::MissingRule rule) {
  switch (rule) {
    case input::MissingRule::Listwise:
      return "listwise";
    case input::MissingRule::Pairwise:
      return "pairwise";
    // Any other rule value reads as "none".
    default:
      return "none";
  }
}

std::string MissingMarkers(const analysis::DataDescription& data) {
  std::string text = "empty, NA, NaN, '.', '?'";
  // Markers declared by the file replace the default list; an empty declaration is described in
  // words instead, and extra missing codes are appended after either.
  if (data.fileMarkers) {
    text.clear();
    for (const std::string& marker : *data.fileMarkers) text += (text.empty() ? "" : ", ") + marker;
    if (text.empty()) text = "the values the file declares missing";
  }
  for (const std::string& code : data.missingCodes) text += ", " + code;
  return text;
}

std::vector<std::string> DataNotes(const analysis::DataDescription& data) {
  std::vector<std::string> notes;
  // The notes come in a fixed order: analysed columns, left-out groups, column notes, correlation
  // notes, the missing-value note and then the warnings.
  notes.push_back("Analysed: " + Count(data.correlation.names.size(), "variable", "variables") + " (" +
                  NameList(data.correlation.names) + ").");
  // Columns left out for the same reason share a note.
  std::vector<std::pair<std::string, std::vector<std::string>>> byReason;
  for (const input::LeftOutColumn& column : data.leftOut) {
    // Groups keep the order in which each reason first appears; the search is linear, so many
    // distinct reasons cost quadratic time.
    auto group = std::find_if(byReason.begin(), byReason.end(),
                              [&](const auto& g) { return g.first == column.reason; });
    if (group == byReason.end()) group = byReason.insert(byReason.end(), {column.reason, {}});
    group->second.push_back(ColumnLabel(column));
  }
  for (const auto& [reason, columns] : byReason)
    notes.push_back("Not analysed, " + reason + ": " + NameList(columns) + ".");
  notes.insert(notes.end(), data.columnNotes.begin(), data.columnNotes.end());
  const std::vector<std::string> correlation = CorrelationNotes(data);
  notes.insert(notes.end(), correlation.begin(), correlation.end());
  notes.push_back(MissingNote(data));
  const std::vector<std::string> warnings = DataWarnings(data);
  notes.insert(notes.end(), warnings.begin(), warnings.end());
  return notes;
}

std::vector<std::string> DataWarnings(const analysis::DataDescription& data) {
  std::vector<std::string> warnings;
  if (data.correlation.indefinite) {
    warnings.push_back("The pairwise correlation matrix is not positive definite (smallest eigenvalue " +
                       Format(*data.correlation.indefinite, NumberForm::ZeroPointFour) +
                       "): no complete data set has these correlations, and its eigenvalues may mislead; "
                       "consider --missing listwise.");
  }
  for (std::size_t d = 0; d < data.correlation.dependences.size() && d < kDependencesShown; ++d) {
    warnings.push_back(DependenceWarning(data.correlation.dependences[d], data.correlation.names));
  }
  if (data.correlation.dependences.size() > kDependencesShown) {
    warnings.push_back(Count(data.correlation.dependences.size() - kDependencesShown,
                             "more column is a linear combination", "more columns are linear combinations") +
                       " of earlier columns; leave them out.");
  }
  // One warning per code: the option that marks it covers all its columns.
  std::vector<std::vector<const input::LikelyCode*>> byCode;
  // The groups hold pointers into data.likelyCodes, valid only while that vector is neither
  // changed nor destroyed; each group begins with the first entry of its code, in first-seen
  // order.
  for (const input::LikelyCode& likely : data.likelyCodes) {
    auto group = std::find_if(byCode.begin(), byCode.end(),
                              [&](const auto& g) { return g.front()->code == likely.code; });
    if (group == byCode.end()) group = byCode.emplace(byCode.end());
    group->push_back(&likely);
  }
  for (const std::vector<const input::LikelyCode*>& group : byCode)
    warnings.push_back(LikelyCodeWarning(group));
  return warnings;
}

std::vector<std::string> CorrelationNotes(const analysis::DataDescription& data) {
  // Each of the four notes is added only under its own condition, so the result may be empty.
  std::vector<std::string> notes;
  if (!data.typeReason.empty())
    notes.push_back("Correlations: " + CorrelationWord(data.correlation.type) + ", by " + data.typeReason +
                    ".");
  if (!data.ordinalHint.empty()) {
    notes.push_back("Correlations: Pearson. " + data.ordinalHint +
                    ", which suit ordinal items such as Likert scales better.");
  }
  if (data.correlation.correctedPairs > 0) {
    notes.push_back("The two-by-two tables of " +
                    WithThousands(static_cast<std::size_t>(data.correlation.correctedPairs)) + " of the " +
                    Count(Pairs(data), "pair", "pairs") +
                    " had empty cells; each was counted as 0.5 (without it the correlation would be +-1).");
  }
  if (data.correlation.smoothedFrom) {
    notes.push_back("The " + CorrelationWord(data.correlation.type) +
                    " correlation matrix was not positive definite (smallest eigenvalue " +
                    SmallestEigenvalue(*data.correlation.smoothedFrom) +
                    ") and was smoothed: " + SmoothingSteps(data) + ".");
  }
  return notes;
}

std::string CorrelationMethods(const analysis::DataDescription& data) {
  // Only ordinal correlation types get a methods sentence; for any other the result is empty.
  if (!analysis::IsOrdinal(data.correlation.type)) return {};
  std::string name = CorrelationWord(data.correlation.type);
  // The first letter is capitalised by shifting it from the lowercase to the uppercase ASCII
  // range, which expects the word to start with a lowercase letter: 'p' becomes 'P'.
  name[0] = static_cast<char>(name[0] - 'a' + 'A');
  std::string text = name +
                     " correlations were estimated in two steps: each item's thresholds from its cumulative "
                     "proportions, then each correlation by maximum likelihood on the bivariate normal "
                     "distribution with the thresholds held fixed (Olsson, 1979)";
  if (data.correlation.correctedPairs > 0) {
    text += "; empty cells in the two-by-two tables of " +
            WithThousands(static_cast<std::size_t>(data.correlation.correctedPairs)) + " of the " +
            WithThousands(Pairs(data)) + " pairs were counted as 0.5";
  }
  // The sentence closes here, after the optional clause on corrected pairs, so that clause stays
  // inside it.
  text += ". ";
  if (data.correlation.smoothedFrom) {
    text += "The correlation matrix was not positive definite (smallest eigenvalue " +
            SmallestEigenvalue(*data.correlation.smoothedFrom) +
            ") and was smoothed: " + SmoothingSteps(data) + ". ";
  }
  return text;
}

std::string MissingMethods(const analysis::DataDescription& data) {
  if (data.correlation.missingCells == 0) return "No value of the analysed variables was missing. ";
  const std::string cells = Count(data.correlation.missingCells, "missing value", "missing values");
  if (data.correlation.rule == input::MissingRule::Listwise) {
    return "The " + cells + " (" + MissingMarkers(data) +
           ") were handled by listwise deletion: " + WithThousands(data.correlation.incompleteRows) +
           " of the " + WithThousands(data.correlation.rows) + " cases were set aside, leaving N = " +
           WithThousands(static_cast<std::size_t>(data.correlation.subjects)) + ". ";
  }
  std::string text =
      "The " + cells + " (" + MissingMarkers(data) +
      ") were handled by pairwise deletion: each correlation was computed from the cases complete "
      "for its pair of variables (" +
      PairRows(data) + " of " + WithThousands(data.correlation.rows) + ")" +
      (data.referenceFromData ? ", and so was each correlation of the reference data sets, drawn from all " +
                                    WithThousands(data.correlation.rows) + " cases. "
                              : ", and the random data sets had N = " +
                                    WithThousands(static_cast<std::size_t>(data.correlation.subjects)) +
                                    ", the smallest of these counts. ");
  // This remark exists only on the pairwise path; the listwise path returns before it.
  if (data.correlation.indefinite) text += "The pairwise correlation matrix was not positive definite. ";
  return text;
}

}  // namespace velmora::report
