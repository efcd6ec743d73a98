/*
 * Renders the results of the retention criteria in each output form: a fixed-width text table
 * followed by each criterion's values and note, JSON objects for an array inside an object the
 * caller writes, CSV rows under their own header, and a methods sentence that cites each reference
 * inline. CountMarks groups criteria by the count they retain, and NonFiniteCriterionValue reports
 * the first value that is not finite. An undecided criterion, one with no retain value, appears as
 * "-", null, an empty cell or "no decision" with its note.
 */
#include "report/criteria_report.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <map>
#include <sstream>

#include "analysis/base/numbers.h"
#include "analysis/criteria/criteria_table.h"
#include "report/text_format.h"

namespace velmora::report {
namespace {

using criteria::CriterionResult;

// `text` with `more` after it, `separator` between the two unless `text` is empty.
void Append(std::string& text, std::string_view separator, std::string_view more) {
  if (!text.empty()) text += separator;
  text += more;
}

// Four significant digits: the averages of fourth powers are small, the
// eigenvalues are not.
std::string Short(double value) {
  std::ostringstream text;
  // Default floating format with precision 4, so very small or large values switch to exponent
  // form: 0.00001234 prints as 1.234e-05 and 12345.6 as 1.235e+04.
  text << std::setprecision(4) << value;
  return text.str();
}

std::string ValuesText(const CriterionResult& result) {
  std::string text;
  for (const double value : result.values) Append(text, " ", Short(value));
  return text;
}

std::string RetainText(const CriterionResult& result) {
  return result.retain ? std::to_string(*result.retain) : "-";
}

// "Kaiser (1960)" as it reads inside parentheses: "Kaiser, 1960".
std::string CitedInline(const std::string& reference) {
  // A list of works, "A (1940); B (1950)", is cited work by work.
  if (const std::size_t next = reference.find("; "); next != std::string::npos) {
    // Splitting at the first "; " and recursing on the rest handles any number of works, each
    // converted on its own.
    return CitedInline(reference.substr(0, next)) + "; " + CitedInline(reference.substr(next + 2));
  }
  // The last " (" is taken, and the slice drops that opener and the closing parenthesis: "Ab (12)"
  // has open 2 and size 7, so it keeps "Ab" and the 2 characters from index 4, giving "Ab, 12". A
  // reference without that shape comes back unchanged.
  const std::size_t open = reference.rfind(" (");
  if (open == std::string::npos || reference.back() != ')') return reference;
  return reference.substr(0, open) + ", " + reference.substr(open + 2, reference.size() - open - 3);
}

}  // namespace

void WriteCriteriaText(const std::vector<CriterionResult>& results, std::ostream& out) {
  // The header's columns match the rows below: the name left-aligned in 9 characters, the count
  // right-aligned in 9; a longer name pushes the rest of its row right rather than being cut.
  out << "\nRetention criteria\n\nCriterion  Retains  Reference\n";
  for (const CriterionResult& result : results) {
    out << std::left << std::setw(9) << result.name << std::right << std::setw(9) << RetainText(result)
        << "  " << result.reference << '\n';
  }
  for (const CriterionResult& result : results) {
    // Each criterion's detail starts after an empty line; a note stands alone when there are no
    // values and is marked "Note:" under them, and a criterion with neither still gets its line
    // ended.
    out << '\n' << result.name << ": ";
    if (!result.values.empty()) out << result.valuesLabel << ": " << ValuesText(result) << '\n';
    if (!result.note.empty())
      out << (result.values.empty() ? "" : "  Note: ") << PrintableText(result.note) << '\n';
    if (result.values.empty() && result.note.empty()) out << '\n';
  }
}

void WriteCriteriaJson(const std::vector<CriterionResult>& results, std::ostream& out) {
  out << ",\n  \"criteria\": [";
  for (std::size_t i = 0; i < results.size(); ++i) {
    const CriterionResult& result = results[i];
    // The output opens with a comma and leaves the enclosing object open, so it must follow an
    // earlier member of a JSON object the caller closes; the first element follows a bare newline,
    // later ones ",\n".
    out << (i ? ",\n" : "\n") << "    {\"name\": " << JsonString(result.name)
        << ", \"retain\": " << (result.retain ? std::to_string(*result.retain) : "null")
        << ", \"reference\": " << JsonString(result.reference)
        << ", \"valuesLabel\": " << JsonString(result.valuesLabel) << ", \"values\": [";
    for (std::size_t k = 0; k < result.values.size(); ++k)
      out << (k ? ", " : "") << ShortestText(result.values[k]);
    out << "], \"note\": " << JsonString(result.note) << '}';
  }
  out << "\n  ]";
}

void WriteCriteriaCsv(const std::vector<CriterionResult>& results, std::ostream& out) {
  out << "\ncriterion,retain,reference,values_label,values,note\n";
  for (const CriterionResult& result : results) {
    std::string values;
    // The values are joined with spaces into one unquoted cell, so each row keeps six cells.
    for (const double value : result.values) Append(values, " ", ShortestText(value));
    out << CsvCell(result.name) << ',' << (result.retain ? std::to_string(*result.retain) : "") << ','
        << CsvCell(result.reference) << ',' << CsvCell(result.valuesLabel) << ',' << values << ','
        << CsvCell(result.note) << '\n';
  }
}

std::string CriteriaMethods(const std::vector<CriterionResult>& results) {
  if (results.empty()) return {};
  std::string text = "The number of factors was also assessed by ";
  for (std::size_t i = 0; i < results.size(); ++i) {
    const CriterionResult& result = results[i];
    const criteria::CriterionEntry* entry = criteria::FindCriterion(result.name);
    // With three criteria the parts read "A (..): 2; B (..): 3; and C (..): no decision (note)",
    // closed by one period.
    text += i == 0 ? "" : (i + 1 == results.size() ? "; and " : "; ");
    text += (entry ? std::string(entry->description) : result.name) + " (" + CitedInline(result.reference) +
            "): ";
    text += result.retain ? std::to_string(*result.retain) : "no decision (" + result.note + ")";
  }
  return text + ".";
}

std::vector<std::pair<int, std::string>> CountMarks(const std::vector<CriterionResult>& results) {
  // The ordered map lists counts ascending; undecided criteria are left out, and those sharing a
  // count are joined as "a, b".
  std::map<int, std::string> byCount;
  for (const CriterionResult& result : results) {
    if (!result.retain) continue;
    std::string& names = byCount[*result.retain];
    Append(names, ", ", result.name);
  }
  return {byCount.begin(), byCount.end()};
}

std::string NonFiniteCriterionValue(const std::vector<CriterionResult>& results) {
  for (const CriterionResult& result : results) {
    for (std::size_t i = 0; i < result.values.size(); ++i) {
      if (!std::isfinite(result.values[i])) {
        return "value " + std::to_string(i + 1) + " of the criterion " + result.name +
               " is not a finite number; nothing was written";
      }
    }
  }
  return {};
}

}  // namespace velmora::report
