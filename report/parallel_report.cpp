/*
 * Turns a finished study result into the readable report, JSON and CSV, and checks it first for
 * values that are not finite numbers. Each writer walks report.kinds in order and, for each kind,
 * the rows 0 to Positions-1. It reads actual, randomMean, randomMeanError and the simulated
 * vectors at the same index. report.comparison chooses between the compare layout (actual against
 * random, with retain decisions) and the simulate layout (mean, standard error, percentile). Notes
 * gathers the rank, singular-matrix, convergence, table, data and smoothing remarks, and the text
 * and JSON writers both print that list. JSON is written by hand: every member after the first
 * starts with its own comma, so the order of the writes is the structure of the document.
 */
#include "report/parallel_report.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <sstream>
#include <utility>

#include "engine/number_forms.h"
#include "report/criteria_report.h"
#include "report/data_report.h"
#include "report/reference_wording.h"
#include "report/text_format.h"

namespace velmora::report {
namespace {

using analysis::EigenKind;

// Four or five decimals in the tables; see FixedText for values too large
// for them.
std::string Fixed(double value, int decimals) {
  return FixedText(value, decimals);
}

// The shortest text that reads back as the same double.
std::string Exact(double value) {
  return ShortestText(value);
}

// The number of rows a kind gets: in compare the count of actual eigenvalues, in simulate the
// count of simulated means. Every writer indexes the kind's other vectors up to this count, so
// they must be at least this long.
std::size_t Positions(const analysis::StudyResult& report, const analysis::KindResult& result) {
  return report.comparison ? result.actual.size() : result.simulated.mean.size();
}

// compare names the option that chose the factor eigenvalues; simulate has only one kind of them.
std::string KindDescription(const analysis::StudyResult& report, EigenKind kind) {
  // Components get a fixed phrase. Factors get the phrase of the reduced diagonal, and only in
  // compare is the option name added, as in "factors (eigenvalues of the reduced correlation
  // matrix: <phrase>, --factor-eigenvalues <name>)".
  const analysis::FactorDiagonal diagonal = report.settings.factorDiagonal;
  if (kind == EigenKind::Components) return "components (eigenvalues of the correlation matrix)";
  return "factors (eigenvalues of the reduced correlation matrix: " + FactorDiagonalPhrase(diagonal) +
         (report.comparison ? ", --factor-eigenvalues " + std::string(analysis::FactorDiagonalName(diagonal))
                            : "") +
         ")";
}

std::string KindsDescription(const analysis::StudyResult& report) {
  std::string text;
  for (const analysis::KindResult& result : report.kinds)
    text += (text.empty() ? "" : " and ") + KindDescription(report, result.kind);
  return text;
}

std::string KindNames(const analysis::StudyResult& report) {
  std::string text;
  for (const analysis::KindResult& result : report.kinds)
    text += (text.empty() ? "" : " and ") + std::string(analysis::KindName(result.kind));
  return text;
}

std::string PercentileLabel(const analysis::StudyResult& report) {
  std::string label = "P";
  // The label is PercentileNumber's text after a P, so a percentile written as 95 heads its column
  // P95.
  return label.append(PercentileNumber(report.settings.percentile));
}

std::string MeanSource(const analysis::KindResult& result, std::size_t position) {
  // tablePositions counts the leading positions whose mean comes from the tables. With 4 of them,
  // 0-based positions 0-3 read "tables" and position 4 onward reads "simulation".
  return static_cast<int>(position) < result.tablePositions ? "tables" : "simulation";
}

bool Retained(int count, std::size_t position) {
  // count is how many leading positions are retained, and position is 0-based. With count 2,
  // positions 0 and 1 (printed as 1 and 2) are retained and the rest are not.
  return static_cast<int>(position) < count;
}

// "position 6" or "positions 6-9".
std::string PositionRange(int first, int last) {
  return first == last ? "position " + std::to_string(first)
                       : "positions " + std::to_string(first) + "-" + std::to_string(last);
}

// Describes where compare's random means come from. The text is assigned, not appended, for each
// kind with table positions, so it describes the last such kind. When no kind uses the tables it
// falls back to saying every position is simulated.
std::string RandomMeanSources(const analysis::StudyResult& report) {
  std::string text;
  for (const analysis::KindResult& result : report.kinds) {
    if (result.tablePositions == 0) continue;
    const int positions = static_cast<int>(Positions(report, result));
    text =
        PositionRange(1, result.tablePositions) +
        " of the components from the built-in tables (interpolated between grid points; biased at the last "
        "positions they cover when the study lies between two variables levels)";
    // Positions beyond the table range are named separately. With 4 table positions and 9
    // positions the text reads "positions 1-4 of the components from the built-in tables (...),
    // positions 5-9 from the simulation (...)".
    if (positions > result.tablePositions) {
      text += ", " + PositionRange(result.tablePositions + 1, positions) +
              " from the simulation (the tables list only as many positions as their lower variables level)";
    }
    // When the study has more than one kind, the sentence ends by saying the factors' means come
    // from the simulation.
    if (report.kinds.size() > 1) text += "; the factors' from the simulation";
  }
  return text.empty() ? "all positions from the simulation" : text;
}

// Builds the notes in a fixed order. For each kind it adds, where they apply, the rank,
// singular-simulation, unconverged-fit, actual-fit, actual-fallback and table-mean notes. The data
// notes follow, then the smoothing count. WriteText and WriteJson each call this, so both list the
// same notes in the same order.
std::vector<std::string> Notes(const analysis::StudyResult& report) {
  std::vector<std::string> notes;
  const analysis::StudySize size = report.size;
  for (const analysis::KindResult& result : report.kinds) {
    // With no more subjects than variables, the correlation matrix has rank at most subjects - 1.
    // For example, 10 subjects and 12 variables give rank 9, so component eigenvalues past
    // position 9 are 0.
    if (result.kind == EigenKind::Components && size.subjects <= size.variables) {
      notes.push_back("With " + std::to_string(size.subjects) + " subjects the correlation matrix has rank " +
                      std::to_string(size.subjects - 1) + " at most: component eigenvalues past position " +
                      std::to_string(size.subjects - 1) + " are 0.");
    }
    if (result.simulated.singularFallback) {
      notes.push_back(
          std::string(size.subjects <= size.variables
                          ? "The simulated correlation matrices are singular (no more subjects than "
                            "variables)"
                          : "Some simulated correlation matrices are singular") +
          ": their reduced diagonals hold each variable's largest absolute correlation with another "
          "variable instead of its squared multiple correlation.");
    }
    if (result.simulated.unconvergedFits > 0) {
      // Both the failure count and the replication total go through WithThousands, the same form
      // the text header uses for replications.
      notes.push_back("In " + WithThousands(static_cast<std::uint64_t>(result.simulated.unconvergedFits)) +
                      " of the " + WithThousands(static_cast<std::uint64_t>(report.settings.replications)) +
                      " simulated correlation matrices the one-factor minimum-residual fit did not converge; "
                      "their communalities are those it reached.");
    }
    if (result.actualFitNotConverged) {
      notes.emplace_back(
          "The one-factor minimum-residual fit of the actual correlation matrix did not converge: its "
          "communalities are those it reached.");
    }
    if (result.actualFallback) {
      notes.emplace_back(
          "The actual correlation matrix is singular: its reduced diagonal holds each variable's largest "
          "absolute correlation with another variable instead of its squared multiple correlation.");
    }
    // Added for each kind that takes means from the tables, so it follows that kind's other notes.
    if (result.tablePositions > 0) {
      notes.emplace_back(
          "The table means (--table-means) are interpolated between grid points: between two variables "
          "levels "
          "they are biased at the last positions the tables cover (for 9 variables position 5 reads 0.9746 "
          "where the simulation gives 0.9902, 18 standard errors); the simulated means are not.");
    }
  }
  // Data notes are added only when report.data holds a description of the input data.
  if (report.data) {
    const std::vector<std::string> data = DataNotes(*report.data);
    notes.insert(notes.end(), data.begin(), data.end());
  }
  // SmoothedReplications counts the reference matrices that needed smoothing. The note appears
  // only when that count is positive, and the verb becomes "were" for any count above one.
  if (const int smoothed = SmoothedReplications(report); smoothed > 0) {
    notes.push_back(WithThousands(static_cast<std::uint64_t>(smoothed)) + " of the " +
                    WithThousands(static_cast<std::uint64_t>(report.settings.replications)) +
                    " reference correlation matrices " + (smoothed == 1 ? "was" : "were") +
                    " not positive definite and smoothed as the actual one would be.");
  }
  return notes;
}

std::string KindHeading(EigenKind kind, analysis::FactorDiagonal diagonal) {
  return kind == EigenKind::Components ? "Components: eigenvalues of the correlation matrix"
                                       : "Common factors: eigenvalues of the reduced correlation matrix (" +
                                             FactorDiagonalPhrase(diagonal) + ")";
}

void WriteSimulationTable(const analysis::StudyResult& report, const analysis::KindResult& result,
                          std::ostream& out) {
  const std::string p = PercentileLabel(report);
  // The header widths match the row widths below: 8 for the position, 12 for the mean, 13 for the
  // standard error and 12 for the percentile. The standard error is printed with 5 decimals, the
  // other values with 4.
  out << "Position        Mean   SE of mean  " << std::setw(10) << p << '\n';
  for (std::size_t i = 0; i < Positions(report, result); ++i) {
    out << std::setw(8) << i + 1 << std::setw(12) << Fixed(result.simulated.mean[i], 4) << std::setw(13)
        << Fixed(result.simulated.standardError[i], 5) << std::setw(12)
        << Fixed(result.simulated.percentile[i], 4) << '\n';
  }
}

void WriteComparisonTable(const analysis::StudyResult& report, const analysis::KindResult& result,
                          std::ostream& out) {
  const std::string p = PercentileLabel(report);
  // std::left and std::right are sticky stream flags, while setw applies only to the next output.
  // So the source and rule columns switch to left alignment and back, and each row ends with
  // std::right so the next row's numbers are right-aligned again.
  out << "Position      Actual  Random mean  " << std::left << std::setw(10) << "Mean from" << std::right
      << std::setw(12) << "Random " + p << "  Mean rule  " << p << " rule\n";
  for (std::size_t i = 0; i < Positions(report, result); ++i) {
    out << std::setw(8) << i + 1 << std::setw(12) << Fixed(result.actual[i], 4) << std::setw(13)
        << Fixed(result.randomMean[i], 4) << "  " << std::left << std::setw(10) << MeanSource(result, i)
        << std::right << std::setw(12) << Fixed(result.simulated.percentile[i], 4) << "  " << std::left
        << std::setw(9) << (Retained(result.retainedByMean, i) ? "retain" : "-") << "  "
        << (Retained(result.retainedByPercentile, i) ? "retain" : "-") << std::right << '\n';
  }
}

// The "data" member: the analysed variables, the columns left out and why,
// and the missing values.
void WriteDataJson(const analysis::DataDescription& data, std::ostream& out) {
  // The member begins with ",\n" because WriteJson writes it right after the notes array.
  out << ",\n  \"data\": {\"reading\": " << JsonString(data.reading)
      << ", \"variableCount\": " << data.correlation.names.size() << ", \"variables\": [";
  for (std::size_t i = 0; i < data.correlation.names.size(); ++i)
    out << (i ? ", " : "") << JsonString(data.correlation.names[i]);
  out << "],\n    \"leftOut\": [";
  for (std::size_t i = 0; i < data.leftOut.size(); ++i) {
    const input::LeftOutColumn& column = data.leftOut[i];
    out << (i ? ", " : "") << "{\"column\": " << column.position << ", \"name\": " << JsonString(column.name)
        << ", \"reason\": " << JsonString(column.reason) << '}';
  }
  out << "],\n    \"correlation\": {\"type\": "
      << JsonString(analysis::CorrelationTypeName(data.correlation.type))
      << ", \"automatic\": " << (data.typeReason.empty() ? "false" : "true")
      << ", \"reason\": " << JsonString(data.typeReason.empty() ? data.ordinalHint : data.typeReason)
      << ", \"correctedPairs\": " << data.correlation.correctedPairs
      << ", \"smoothed\": " << (data.correlation.smoothedFrom ? "true" : "false");
  // smoothedFrom holds a value only when the matrix was smoothed, and that value is the smallest
  // eigenvalue before smoothing. Exact writes it so it reads back as the same double.
  if (data.correlation.smoothedFrom)
    out << ", \"smallestEigenvalueBeforeSmoothing\": " << Exact(*data.correlation.smoothedFrom);
  out << "},\n    \"missing\": {\"rule\": " << JsonString(MissingRuleName(data.correlation.rule))
      << ", \"markers\": " << JsonString(MissingMarkers(data)) << ", \"rows\": " << data.correlation.rows
      << ", \"cells\": " << data.correlation.missingCells
      << ", \"incompleteRows\": " << data.correlation.incompleteRows << ", \"rowsSetAside\": "
      << (data.correlation.rule == input::MissingRule::Listwise ? data.correlation.incompleteRows : 0)
      << ", \"subjects\": " << data.correlation.subjects;
  // The pair-row range and the definiteness result are written only for the pairwise rule.
  // indefinite holds the smallest eigenvalue when the matrix is not positive definite, and is
  // empty otherwise.
  if (data.correlation.rule == input::MissingRule::Pairwise) {
    out << ", \"fewestPairRows\": " << data.correlation.fewestPairRows
        << ", \"mostPairRows\": " << data.correlation.mostPairRows
        << ", \"positiveDefinite\": " << (data.correlation.indefinite ? "false" : "true");
    if (data.correlation.indefinite)
      out << ", \"smallestEigenvalue\": " << Exact(*data.correlation.indefinite);
  }
  // Closes the missing object, then the data object.
  out << "}}";
}

}  // namespace

// The factor-eigenvalue choice appears only in compare with a factor kind present, matching
// KindDescription and WriteJson.
std::string SettingsLine(const analysis::StudyResult& report) {
  return "seed " + std::to_string(report.settings.seed) + ", " +
         WithThousands(static_cast<std::uint64_t>(report.settings.replications)) + " replications, " +
         KindNames(report) +
         (report.comparison && HasFactors(report)
              ? " (factor eigenvalues " +
                    std::string(analysis::FactorDiagonalName(report.settings.factorDiagonal)) + ")"
              : "") +
         ", " + ReferenceSummary(report.settings) + ", " + PercentileOrdinal(report.settings.percentile) +
         " percentile by " + PercentileDefinition(report.settings);
}

// Writes the header block and the notes, then a heading and a table for each kind. Only compare
// adds the retain counts, the actual source, the mean sources and the methods paragraph. Criteria
// follow the tables when there are any.
void WriteText(const analysis::StudyResult& report, std::ostream& out) {
  const analysis::RandomSettings& s = report.settings;
  out << ProgramName() << " - "
      << (report.comparison ? "parallel analysis" : "random eigenvalues by simulation") << "\n\n";
  out << "Study:         " << report.size.variables << " variables, "
      << WithThousands(static_cast<std::uint64_t>(report.size.subjects)) << " subjects\n";
  out << "Eigenvalues:   " << KindsDescription(report) << '\n';
  if (report.comparison) {
    out << "Actual:        " << PrintableText(report.actualSource) << '\n';
    out << "Random means:  " << RandomMeanSources(report) << '\n';
  }
  out << "Simulation:    " << WithThousands(static_cast<std::uint64_t>(s.replications))
      << " replications, seed " << s.seed << ", " << ReferenceDescription(s) << '\n';
  out << "Percentile:    " << PercentileOrdinal(s.percentile) << ", " << PercentileDefinition(s) << '\n';
  for (const std::string& note : Notes(report)) out << "Note:          " << PrintableText(note) << '\n';
  for (const analysis::KindResult& result : report.kinds) {
    out << '\n' << KindHeading(result.kind, s.factorDiagonal) << "\n\n";
    if (!report.comparison) {
      WriteSimulationTable(report, result, out);
      // Simulate has nothing to retain, so its kind gets only the table and no count line.
      continue;
    }
    WriteComparisonTable(report, result, out);
    out << "\nNumber of " << Unit(result.kind) << "s to retain: " << result.retainedByMean
        << " by the mean rule, " << result.retainedByPercentile << " by the "
        << PercentileOrdinal(s.percentile) << " percentile rule.\n";
  }
  if (!report.criteria.empty()) WriteCriteriaText(report.criteria, out);
  if (report.comparison) out << "\nMethods:\n" << PrintableText(MethodsParagraph(report)) << '\n';
}

void WriteJson(const analysis::StudyResult& report, std::ostream& out) {
  const analysis::RandomSettings& s = report.settings;
  // Members follow a fixed order. After the first, every member is written with a leading ",\n",
  // so moving a write means moving its comma with it.
  out << "{\n  \"program\": " << JsonString(ProgramName())
      << ",\n  \"command\": " << JsonString(report.comparison ? "compare" : "simulate")
      << ",\n  \"variables\": " << report.size.variables << ",\n  \"subjects\": " << report.size.subjects
      << ",\n  \"kinds\": [";
  for (std::size_t k = 0; k < report.kinds.size(); ++k)
    out << (k ? ", " : "") << JsonString(analysis::KindName(report.kinds[k].kind));
  out << ']';
  // factorEigenvalues is written only in compare with factors, under the same condition
  // SettingsLine uses.
  if (report.comparison && HasFactors(report)) {
    out << ",\n  \"factorEigenvalues\": " << JsonString(analysis::FactorDiagonalName(s.factorDiagonal));
  }
  out << ",\n  \"method\": " << JsonString(analysis::MethodName(s.method))
      << ",\n  \"correlationType\": " << JsonString(analysis::CorrelationTypeName(s.correlation))
      << ",\n  \"reference\": " << JsonString(analysis::ReferenceDataName(s.reference))
      << ",\n  \"smoothedReferenceMatrices\": " << SmoothedReplications(report)
      << ",\n  \"replications\": " << s.replications << ",\n  \"seed\": " << s.seed
      << ",\n  \"percentile\": " << PercentileNumber(s.percentile)
      << ",\n  \"percentileDefinition\": " << JsonString(PercentileDefinition(s));
  if (report.comparison) out << ",\n  \"actualSource\": " << JsonString(report.actualSource);
  out << ",\n  \"notes\": [";
  const std::vector<std::string> notes = Notes(report);
  for (std::size_t i = 0; i < notes.size(); ++i) out << (i ? ", " : "") << JsonString(notes[i]);
  out << ']';
  // The data member sits between notes and results, and only when the study carries a data
  // description.
  if (report.data) WriteDataJson(*report.data, out);
  out << ",\n  \"results\": [";
  for (std::size_t k = 0; k < report.kinds.size(); ++k) {
    const analysis::KindResult& result = report.kinds[k];
    out << (k ? ",\n" : "\n") << "    {\"kind\": " << JsonString(analysis::KindName(result.kind));
    // tablePositions and the two retain counts exist only for compare; simulate positions carry
    // mean, standardError and percentile instead.
    if (report.comparison) {
      out << ", \"tablePositions\": " << result.tablePositions
          << ", \"retainedByMean\": " << result.retainedByMean
          << ", \"retainedByPercentile\": " << result.retainedByPercentile;
    }
    out << ", \"positions\": [";
    for (std::size_t i = 0; i < Positions(report, result); ++i) {
      out << (i ? ",\n" : "\n") << "      {\"position\": " << i + 1;
      if (report.comparison) {
        // Exact gives the shortest text that reads back as the same double, so a JSON reader
        // recovers each value unchanged.
        out << ", \"actual\": " << Exact(result.actual[i])
            << ", \"randomMean\": " << Exact(result.randomMean[i])
            << ", \"randomMeanStandardError\": " << Exact(result.randomMeanError[i])
            << ", \"randomMeanSource\": " << JsonString(MeanSource(result, i))
            << ", \"randomPercentile\": " << Exact(result.simulated.percentile[i])
            << ", \"retainByMean\": " << (Retained(result.retainedByMean, i) ? "true" : "false")
            << ", \"retainByPercentile\": " << (Retained(result.retainedByPercentile, i) ? "true" : "false");
      } else {
        out << ", \"mean\": " << Exact(result.simulated.mean[i])
            << ", \"standardError\": " << Exact(result.simulated.standardError[i])
            << ", \"percentile\": " << Exact(result.simulated.percentile[i]);
      }
      out << '}';
    }
    out << "\n    ]}";
  }
  out << "\n  ]";
  // criteriaAlpha is written only together with the criteria, immediately before them.
  if (!report.criteria.empty()) {
    out << ",\n  \"criteriaAlpha\": " << Exact(report.alpha);
    WriteCriteriaJson(report.criteria, out);
  }
  if (report.comparison) out << ",\n  \"methods\": " << JsonString(MethodsParagraph(report));
  out << "\n}\n";
}

// One header for the whole file, chosen by the mode, then one row per position of each kind. The
// seed and the percentile number are repeated on every row, so each row stands on its own.
// Criteria rows, if any, follow the last kind.
void WriteCsv(const analysis::StudyResult& report, std::ostream& out) {
  const std::string seed = std::to_string(report.settings.seed);
  const std::string percentile = PercentileNumber(report.settings.percentile);
  out << (report.comparison
              ? "seed,kind,position,actual,random_mean,random_mean_standard_error,random_mean_source,"
                "percentile,random_percentile_value,retain_by_mean,retain_by_percentile,"
                "retained_count_by_mean,retained_count_by_percentile\n"
              : "seed,kind,position,mean,standard_error,percentile,percentile_value\n");
  for (const analysis::KindResult& result : report.kinds) {
    const std::string kind(analysis::KindName(result.kind));
    for (std::size_t i = 0; i < Positions(report, result); ++i) {
      out << seed << ',' << kind << ',' << i + 1 << ',';
      if (!report.comparison) {
        out << Exact(result.simulated.mean[i]) << ',' << Exact(result.simulated.standardError[i]) << ','
            << percentile << ',' << Exact(result.simulated.percentile[i]) << '\n';
        continue;
      }
      // The mean source passes through CsvCell. The retain flags are written as yes or no, and the
      // kind's two counts end every row.
      out << Exact(result.actual[i]) << ',' << Exact(result.randomMean[i]) << ','
          << Exact(result.randomMeanError[i]) << ',' << CsvCell(MeanSource(result, i)) << ',' << percentile
          << ',' << Exact(result.simulated.percentile[i]) << ','
          << (Retained(result.retainedByMean, i) ? "yes" : "no") << ','
          << (Retained(result.retainedByPercentile, i) ? "yes" : "no") << ',' << result.retainedByMean << ','
          << result.retainedByPercentile << '\n';
    }
  }
  if (!report.criteria.empty()) WriteCriteriaCsv(report.criteria, out);
}

// Checks every value of each kind's six vectors, not only the rows Positions would print. The
// order is kinds, then the columns as listed, then positions, and the first non-finite value gives
// the message. A NaN at index 2 of randomMean reports "position 3".
std::string NonFiniteValue(const analysis::StudyResult& report) {
  for (const analysis::KindResult& result : report.kinds) {
    const std::pair<const char*, const std::vector<double>*> columns[] = {
        {"actual eigenvalue", &result.actual},
        {"random mean", &result.randomMean},
        {"random mean's standard error", &result.randomMeanError},
        {"simulated mean", &result.simulated.mean},
        {"standard error", &result.simulated.standardError},
        {"random percentile", &result.simulated.percentile}};
    for (const auto& [name, values] : columns) {
      for (std::size_t i = 0; i < values->size(); ++i) {
        if (!std::isfinite((*values)[i])) {
          return "the " + std::string(name) + " of the " + Unit(result.kind) + "s at position " +
                 std::to_string(i + 1) + " is not a finite number; nothing was written";
        }
      }
    }
  }
  // When every result value is finite, the criteria check decides; its empty text means the whole
  // report can be written.
  return NonFiniteCriterionValue(report.criteria);
}

}  // namespace velmora::report
