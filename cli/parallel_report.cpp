/*
 * Turns a parallel-analysis report into aligned text, JSON or CSV, and builds the prose the forms
 * share: the percentile definition, the settings line and the methods paragraph. Every writer
 * walks zero-based indexes up to Positions(report), which counts the actual eigenvalues for a
 * comparison and the simulated means otherwise, so every per-position vector it reads must be at
 * least that long. A comparison shows actual values, random means with their source and the retain
 * decisions; a simulation shows mean, standard error and percentile. NonFiniteValue scans the same
 * vectors and names the first value that is not finite.
 */
#include "parallel_report.h"

#include <cmath>
#include <iomanip>
#include <utility>
#include <sstream>

#include "output_text.h"
#include "option_values.h"

namespace velmora::cli {
namespace {

using analysis::EigenKind;

// The literal is joined to the version macro at compile time, so the macro must expand to a string
// literal; this text heads the text output, fills the JSON "program" member and is named in the
// methods paragraph.
constexpr std::string_view kProgram = "Velmora Analysis " VELMORA_VERSION_MAJOR_MINOR;

// Four or five decimals in the tables; see FixedText for values too large
// for them.
std::string Fixed(double value, int decimals) { return FixedText(value, decimals); }

// The shortest text that reads back as the same double.
std::string Exact(double value) { return ShortestText(value); }

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (const char c : ValidUtf8(text)) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// A cell is quoted only when it holds a comma or a double quote, and inner quotes are doubled:
// a"b,c becomes "a""b,c".
std::string CsvCell(std::string_view given) {
  std::string text = PrintableText(given);
  if (text.find_first_of(",\"") == std::string::npos) return text;
  std::string out = "\"";
  for (const char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

// The row count for every table and array: the length of the actual eigenvalues in a comparison,
// of the simulated means otherwise.
std::size_t Positions(const ParallelReport& report) {
  return report.comparison ? report.actual.size() : report.simulated.mean.size();
}

std::string KindDescription(EigenKind kind) {
  return kind == EigenKind::Components
             ? "components (eigenvalues of the correlation matrix)"
             : "factors (eigenvalues of the reduced correlation matrix: squared multiple correlations on the "
               "diagonal)";
}

std::string PercentileLabel(const ParallelReport& report) {
  std::string label = "P";
  return label.append(PercentileNumber(report.settings.percentile));
}

// The position is zero-based, so with tablePositions 3 the indexes 0 to 2 (positions 1 to 3) say
// "tables" and index 3 onward says "simulation".
std::string MeanSource(const ParallelReport& report, std::size_t position) {
  return static_cast<int>(position) < report.tablePositions ? "tables" : "simulation";
}

// `count` is the number of leading positions kept, so index i is retained when i < count: a count
// of 2 retains indexes 0 and 1 and nothing after.
bool Retained(int count, std::size_t position) { return static_cast<int>(position) < count; }

// With 3 table positions out of 5 this reads "positions 1-3 from the built-in tables ...,
// positions 4-5 from the simulation ...". When the tables cover every position, the second clause
// is left out.
std::string RandomMeanSources(const ParallelReport& report) {
  const int positions = static_cast<int>(Positions(report));
  if (report.tablePositions == 0) return "all positions from the simulation";
  std::string text = "positions 1-" + std::to_string(report.tablePositions) +
                     " from the built-in tables (interpolated between grid points)";
  if (positions > report.tablePositions) {
    text += ", positions " + std::to_string(report.tablePositions + 1) + "-" + std::to_string(positions) +
            " from the simulation (the tables list only as many positions as their lower variables level)";
  }
  return text;
}

// Notes are built in a fixed order: the rank limit, the simulated singular fallback, the actual
// singular fallback, then the data notes. Text and JSON both print this list.
std::vector<std::string> Notes(const ParallelReport& report) {
  std::vector<std::string> notes;
  const analysis::StudySize size = report.size;
  // The rank note is given only for components. With 5 subjects and 8 variables it says the rank
  // is 4 at most and the eigenvalues past position 4 are 0.
  if (report.settings.kind == EigenKind::Components && size.subjects <= size.variables) {
    notes.push_back("With " + std::to_string(size.subjects) + " subjects the correlation matrix has rank " +
                    std::to_string(size.subjects - 1) + " at most: eigenvalues past position " +
                    std::to_string(size.subjects - 1) + " are 0.");
  }
  // The wording depends on the study size: with no more subjects than variables every simulated
  // matrix is singular, otherwise only some were.
  if (report.simulated.singularFallback) {
    notes.push_back(std::string(size.subjects <= size.variables
                                    ? "The simulated correlation matrices are singular (no more subjects than "
                                      "variables)"
                                    : "Some simulated correlation matrices are singular") +
                    ": their reduced diagonals hold each variable's largest absolute correlation with another "
                    "variable instead of its squared multiple correlation.");
  }
  if (report.actualFallback) {
    notes.emplace_back(
        "The actual correlation matrix is singular: its reduced diagonal holds each variable's largest "
        "absolute correlation with another variable instead of its squared multiple correlation.");
  }
  if (report.data) {
    const std::vector<std::string> data = DataNotes(*report.data);
    notes.insert(notes.end(), data.begin(), data.end());
  }
  return notes;
}

// The widths 8, 12, 13 and 12 line the numbers up under the header words; the mean and percentile
// get four decimals, the standard error five.
void WriteSimulationTable(const ParallelReport& report, std::ostream& out) {
  const std::string p = PercentileLabel(report);
  out << "Position        Mean   SE of mean  " << std::setw(10) << p << '\n';
  for (std::size_t i = 0; i < Positions(report); ++i) {
    out << std::setw(8) << i + 1 << std::setw(12) << Fixed(report.simulated.mean[i], 4) << std::setw(13)
        << Fixed(report.simulated.standardError[i], 5) << std::setw(12) << Fixed(report.simulated.percentile[i], 4)
        << '\n';
  }
}

void WriteComparisonTable(const ParallelReport& report, std::ostream& out) {
  const std::string p = PercentileLabel(report);
  out << "Position      Actual  Random mean  " << std::left << std::setw(10) << "Mean from" << std::right
      << std::setw(12) << "Random " + p << "  Mean rule  " << p << " rule\n";
  for (std::size_t i = 0; i < Positions(report); ++i) {
    // std::left stays set on the stream until changed, so each row switches back to std::right
    // after the source column and again at its end. Without that, the next row's position number
    // would be left-aligned.
    out << std::setw(8) << i + 1 << std::setw(12) << Fixed(report.actual[i], 4) << std::setw(13)
        << Fixed(report.randomMean[i], 4) << "  " << std::left << std::setw(10) << MeanSource(report, i)
        << std::right << std::setw(12) << Fixed(report.simulated.percentile[i], 4) << "  " << std::left
        << std::setw(9) << (Retained(report.retainedByMean, i) ? "retain" : "-") << "  "
        << (Retained(report.retainedByPercentile, i) ? "retain" : "-") << std::right << '\n';
  }
}

// Gives "1 factor" for one and the plural form for any other count, including "0 factors".
std::string Plural(int count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

// 950 -> "950th", 1001 -> "1,001st".
std::string RankOrdinal(int rank) {
  // The 11 to 13 case is tested before the last digit, so 112 gives "112th" while 122 gives
  // "122nd".
  const int lastTwo = rank % 100;
  const char* suffix = (lastTwo >= 11 && lastTwo <= 13) ? "th"
                       : rank % 10 == 1                 ? "st"
                       : rank % 10 == 2                 ? "nd"
                       : rank % 10 == 3                 ? "rd"
                                                        : "th";
  return WithThousands(static_cast<std::uint64_t>(rank)) + suffix;
}

// The "data" member: the analysed variables, the columns left out and why,
// and the missing values.
void WriteDataJson(const DataDescription& data, std::ostream& out) {
  // The member starts with a comma and a newline because WriteJson inserts it straight after the
  // closing bracket of "notes".
  out << ",\n  \"data\": {\"reading\": " << JsonString(data.reading) << ", \"variableCount\": " << data.analysed.size()
      << ", \"variables\": [";
  for (std::size_t i = 0; i < data.analysed.size(); ++i) out << (i ? ", " : "") << JsonString(data.analysed[i]);
  out << "],\n    \"leftOut\": [";
  for (std::size_t i = 0; i < data.leftOut.size(); ++i) {
    const input::LeftOutColumn& column = data.leftOut[i];
    out << (i ? ", " : "") << "{\"column\": " << column.position << ", \"name\": " << JsonString(column.name)
        << ", \"reason\": " << JsonString(column.reason) << '}';
  }
  // Only the listwise rule drops whole rows, so "rowsSetAside" repeats incompleteRows there and is
  // 0 under pairwise or none.
  out << "],\n    \"missing\": {\"rule\": " << JsonString(MissingRuleName(data.rule))
      << ", \"markers\": " << JsonString(MissingMarkers(data)) << ", \"rows\": " << data.rows
      << ", \"cells\": " << data.missingCells << ", \"incompleteRows\": " << data.incompleteRows
      << ", \"rowsSetAside\": " << (data.rule == input::MissingRule::Listwise ? data.incompleteRows : 0)
      << ", \"subjects\": " << data.subjects;
  // Pair counts and definiteness are written only for pairwise data, and "smallestEigenvalue" only
  // when the matrix was found not positive definite.
  if (data.rule == input::MissingRule::Pairwise) {
    out << ", \"fewestPairRows\": " << data.fewestPairRows << ", \"mostPairRows\": " << data.mostPairRows
        << ", \"positiveDefinite\": " << (data.indefinite ? "false" : "true");
    if (data.indefinite) out << ", \"smallestEigenvalue\": " << Exact(*data.indefinite);
  }
  out << "}}";
}

}  // namespace

// The rank comes from analysis::PercentileRank, and the text quotes the formula ceil(P/100 x
// replications). For P 95 and 1,000 replications the formula gives 950, so the text reads "the
// 950th smallest of the 1,000 simulated values".
std::string PercentileDefinition(const analysis::RandomSettings& settings) {
  const std::string ordinal = RankOrdinal(analysis::PercentileRank(settings.percentile, settings.replications));
  return "nearest rank: at each position the " + ordinal + " smallest of the " +
         WithThousands(static_cast<std::uint64_t>(settings.replications)) +
         " simulated values (rank = ceil(P/100 x replications))";
}

// A one-line summary of seed, replications, kind and percentile, with the percentile definition
// appended.
std::string SettingsLine(const ParallelReport& report) {
  return "seed " + std::to_string(report.settings.seed) + ", " +
         WithThousands(static_cast<std::uint64_t>(report.settings.replications)) + " replications, " +
         std::string(analysis::KindName(report.settings.kind)) + ", " +
         PercentileOrdinal(report.settings.percentile) + " percentile by " +
         PercentileDefinition(report.settings);
}

// The sentences come in a fixed order: the method and study, the missing-value handling (data
// only), where the random means came from, the percentile rank, the singular fallback, then the
// retained counts. In this code it is printed only for comparisons.
std::string MethodsParagraph(const ParallelReport& report) {
  const analysis::RandomSettings& s = report.settings;
  const bool components = s.kind == EigenKind::Components;
  const std::string unit = components ? "component" : "factor";
  const std::string replications = WithThousands(static_cast<std::uint64_t>(s.replications));
  const int positions = static_cast<int>(Positions(report));
  std::ostringstream text;
  text << "The number of " << unit << "s to retain was determined by parallel analysis (Horn, 1965) with "
       << kProgram << ". The eigenvalues of the "
       << (components ? "correlation matrix (principal components)"
                      : "reduced correlation matrix, with squared multiple correlations on the diagonal "
                        "(common factors),")
       << " of the " << report.size.variables << " variables (N = " << WithThousands(static_cast<std::uint64_t>(report.size.subjects))
       << ") were compared with those of random, uncorrelated normal data of the same size. ";
  if (report.data) text << MissingMethods(*report.data);
  if (report.tablePositions > 0) {
    text << "Mean random eigenvalues for positions 1 to " << report.tablePositions
         << " were interpolated from the program's built-in reference tables of Monte Carlo random "
            "eigenvalues; ";
    // The later positions are named only when the tables stop short of the last position;
    // otherwise only the percentiles are said to come from simulation.
    text << (positions > report.tablePositions ? "the mean random eigenvalues of the later positions and " : "")
         << "the " << PercentileOrdinal(s.percentile) << " percentiles were obtained by simulation with "
         << replications << " replications (seed " << s.seed << "). ";
  } else {
    text << "Mean random eigenvalues and " << PercentileOrdinal(s.percentile) << " percentiles were obtained by "
         << "simulation with " << replications << " replications (seed " << s.seed << "). ";
  }
  const int rank = analysis::PercentileRank(s.percentile, s.replications);
  text << "The percentile was taken as the nearest-rank order statistic, the " << RankOrdinal(rank)
       << " smallest of the " << replications << " simulated values at each position. ";
  if (report.actualFallback || report.simulated.singularFallback) {
    text << "Where a correlation matrix was singular, each variable's largest absolute correlation with another "
            "variable took the place of its squared multiple correlation. ";
  }
  text << "Counting from the first, a " << unit
       << " was retained while its actual eigenvalue exceeded the random one: "
       << Plural(report.retainedByMean, unit, unit + "s") << " by the mean criterion and "
       << Plural(report.retainedByPercentile, unit, unit + "s") << " by the " << PercentileOrdinal(s.percentile)
       << " percentile criterion.";
  return text.str();
}

// The labels are padded to 15 characters so the values line up. A simulation stops after its
// table, so the counts and the methods paragraph appear only for a comparison.
void WriteText(const ParallelReport& report, std::ostream& out) {
  const analysis::RandomSettings& s = report.settings;
  out << kProgram << " - " << (report.comparison ? "parallel analysis" : "random eigenvalues by simulation")
      << "\n\n";
  out << "Study:         " << report.size.variables << " variables, "
      << WithThousands(static_cast<std::uint64_t>(report.size.subjects)) << " subjects\n";
  out << "Eigenvalues:   " << KindDescription(s.kind) << '\n';
  if (report.comparison) {
    // The actual source and, below, each note pass through PrintableText before they reach the
    // terminal or file.
    out << "Actual:        " << PrintableText(report.actualSource) << '\n';
    out << "Random means:  " << RandomMeanSources(report) << '\n';
  }
  out << "Simulation:    " << WithThousands(static_cast<std::uint64_t>(s.replications)) << " replications, seed "
      << s.seed << '\n';
  out << "Percentile:    " << PercentileOrdinal(s.percentile) << ", " << PercentileDefinition(s) << '\n';
  for (const std::string& note : Notes(report)) out << "Note:          " << PrintableText(note) << '\n';
  out << '\n';
  if (!report.comparison) {
    WriteSimulationTable(report, out);
    return;
  }
  WriteComparisonTable(report, out);
  const std::string unit = s.kind == EigenKind::Components ? "components" : "factors";
  out << "\nNumber of " << unit << " to retain: " << report.retainedByMean << " by the mean rule, "
      << report.retainedByPercentile << " by the " << PercentileOrdinal(s.percentile) << " percentile rule.\n";
  out << "\nMethods:\n" << MethodsParagraph(report) << '\n';
}

// Numbers are written with Exact, the shortest text that reads back as the same double, so JSON
// readers get the full precision. The percentile is written bare from PercentileNumber, and the
// comparison members, "data" and "methods" appear only when they apply.
void WriteJson(const ParallelReport& report, std::ostream& out) {
  const analysis::RandomSettings& s = report.settings;
  out << "{\n  \"program\": " << JsonString(kProgram) << ",\n  \"command\": "
      << JsonString(report.comparison ? "compare" : "simulate") << ",\n  \"variables\": " << report.size.variables
      << ",\n  \"subjects\": " << report.size.subjects << ",\n  \"kind\": " << JsonString(analysis::KindName(s.kind))
      << ",\n  \"replications\": " << s.replications << ",\n  \"seed\": " << s.seed
      << ",\n  \"percentile\": " << PercentileNumber(s.percentile)
      << ",\n  \"percentileDefinition\": " << JsonString(PercentileDefinition(s));
  if (report.comparison) {
    out << ",\n  \"actualSource\": " << JsonString(report.actualSource)
        << ",\n  \"tablePositions\": " << report.tablePositions
        << ",\n  \"retainedByMean\": " << report.retainedByMean
        << ",\n  \"retainedByPercentile\": " << report.retainedByPercentile;
  }
  out << ",\n  \"notes\": [";
  const std::vector<std::string> notes = Notes(report);
  for (std::size_t i = 0; i < notes.size(); ++i) out << (i ? ", " : "") << JsonString(notes[i]);
  out << ']';
  if (report.data) WriteDataJson(*report.data, out);
  out << ",\n  \"positions\": [";
  for (std::size_t i = 0; i < Positions(report); ++i) {
    // Each position object sits on its own line, and the comma before it is left out for the
    // first, so the array has no trailing comma.
    out << (i ? ",\n" : "\n") << "    {\"position\": " << i + 1;
    if (report.comparison) {
      out << ", \"actual\": " << Exact(report.actual[i]) << ", \"randomMean\": " << Exact(report.randomMean[i])
          << ", \"randomMeanSource\": " << JsonString(MeanSource(report, i))
          << ", \"randomPercentile\": " << Exact(report.simulated.percentile[i])
          << ", \"retainByMean\": " << (Retained(report.retainedByMean, i) ? "true" : "false")
          << ", \"retainByPercentile\": " << (Retained(report.retainedByPercentile, i) ? "true" : "false");
    } else {
      out << ", \"mean\": " << Exact(report.simulated.mean[i])
          << ", \"standardError\": " << Exact(report.simulated.standardError[i])
          << ", \"percentile\": " << Exact(report.simulated.percentile[i]);
    }
    out << '}';
  }
  out << "\n  ]";
  if (report.comparison) out << ",\n  \"methods\": " << JsonString(MethodsParagraph(report));
  out << "\n}\n";
}

// The percentile label here is lowercase, as in p95, unlike the "P" of the text table. Rows say
// yes or no, and neither notes nor data are written in this form.
void WriteCsv(const ParallelReport& report, std::ostream& out) {
  std::string p = "p";
  p.append(PercentileNumber(report.settings.percentile));
  if (!report.comparison) {
    out << "position,mean,standard_error," << p << '\n';
    for (std::size_t i = 0; i < Positions(report); ++i) {
      out << i + 1 << ',' << Exact(report.simulated.mean[i]) << ',' << Exact(report.simulated.standardError[i])
          << ',' << Exact(report.simulated.percentile[i]) << '\n';
    }
    return;
  }
  out << "position,actual,random_mean,random_mean_source,random_" << p << ",retain_by_mean,retain_by_" << p
      << '\n';
  for (std::size_t i = 0; i < Positions(report); ++i) {
    // Only the source column goes through CsvCell, since the other cells are numbers from Exact or
    // the fixed words yes and no.
    out << i + 1 << ',' << Exact(report.actual[i]) << ',' << Exact(report.randomMean[i]) << ','
        << CsvCell(MeanSource(report, i)) << ',' << Exact(report.simulated.percentile[i]) << ','
        << (Retained(report.retainedByMean, i) ? "yes" : "no") << ','
        << (Retained(report.retainedByPercentile, i) ? "yes" : "no") << '\n';
  }
}

// The columns are checked in a fixed order, each over its own length, so an empty vector such as
// the actual eigenvalues of a simulation is passed over. The first hit wins: a NaN at index 2 of
// the random means gives "the random mean at position 3 is not a finite number; nothing was
// written". An empty string means every value is finite.
std::string NonFiniteValue(const ParallelReport& report) {
  const std::pair<const char*, const std::vector<double>*> columns[] = {
      {"actual eigenvalue", &report.actual},
      {"random mean", &report.randomMean},
      {"simulated mean", &report.simulated.mean},
      {"standard error", &report.simulated.standardError},
      {"random percentile", &report.simulated.percentile}};
  for (const auto& [name, values] : columns) {
    for (std::size_t i = 0; i < values->size(); ++i) {
      if (!std::isfinite((*values)[i])) {
        return "the " + std::string(name) + " at position " + std::to_string(i + 1) +
               " is not a finite number; nothing was written";
      }
    }
  }
  return {};
}

}  // namespace velmora::cli
