/*
 * Reads the compare options that pick extra retention criteria and their test level, checking each
 * name against the criteria table. The help text of --criteria is built from the same table, so
 * the names in messages and in help follow the table's entries and order. Every error is thrown as
 * a UsageError.
 */
#include "cli/options/criteria_options.h"

#include <algorithm>
#include <sstream>

#include "analysis/base/numbers.h"
#include "analysis/criteria/criteria_table.h"
#include "cli/io/cli_error.h"
#include "report/text_format.h"

namespace velmora::cli {
namespace {

using report::PrintableText;

// Joins the table's names with ", " in table order, for use in error messages.
std::string KnownNames() {
  std::string names;
  for (const criteria::CriterionEntry& entry : criteria::CriteriaTable()) {
    if (!names.empty()) names += ", ";
    names += entry.name;
  }
  return names;
}

}  // namespace

std::vector<std::string> CriteriaOption(const ParsedOptions& options) {
  if (!options.values.contains("criteria")) return {};
  const std::string& given = options.value("criteria");
  std::vector<std::string> names;
  if (given == "all") {
    for (const criteria::CriterionEntry& entry : criteria::CriteriaTable()) names.emplace_back(entry.name);
    return names;
  }
  std::stringstream list(given);
  // getline splits at commas. A trailing comma adds no name, and an empty --criteria yields no
  // names at all, which is refused below.
  for (std::string name; std::getline(list, name, ',');) {
    if (!criteria::FindCriterion(name)) {
      throw UsageError("--criteria: no criterion is called '" + report::PrintableText(name) +
                       "'; give all or a comma list of " + KnownNames());
    }
    // The list keeps the order in which the names were given.
    if (std::find(names.begin(), names.end(), name) != names.end()) {
      throw UsageError("--criteria names '" + name + "' twice");
    }
    names.push_back(name);
  }
  if (names.empty()) throw UsageError("--criteria needs all or a comma list of " + KnownNames());
  return names;
}

double AlphaOption(const ParsedOptions& options) {
  if (!options.values.contains("alpha")) return 0.05;
  if (!options.values.contains("criteria")) throw UsageError("--alpha goes only with --criteria");
  double alpha = 0.0;
  const std::string& text = options.value("alpha");
  // The negated range test also refuses NaN, since NaN fails every comparison.
  if (!analysis::ParseStrictNumber(text, alpha) || !(alpha > 0.0 && alpha < 1.0)) {
    throw UsageError("--alpha must be a number above 0 and below 1 (got '" + report::PrintableText(text) +
                     "')");
  }
  return alpha;
}

std::string_view CriteriaHelp() {
  // Each criterion on lines of at most 104 characters, its name in a column
  // of its own and the rest indented under the description.
  constexpr std::size_t kWidth = 104;
  const std::string indent(16, ' ');
  // Built once, on the first call, and kept in a static, so the returned view stays valid for the
  // whole run.
  static const std::string help = [&] {
    std::string text =
        "also count the factors to retain by other criteria: all, or a comma list of names; each gives its\n"
        "      count, the values it decided on and a note where it could not decide:";
    for (const criteria::CriterionEntry& entry : criteria::CriteriaTable()) {
      std::string name(entry.name);
      std::string line =
          "        " + name.append(std::string(8 - std::min<std::size_t>(name.size(), 7), ' '));
      std::stringstream words(std::string(entry.description) + " [" + std::string(entry.reference) + "]");
      bool first = true;
      for (std::string word; words >> word; first = false) {
        // A word that would take the line past 104 characters starts a new indented line. The
        // first word of a line is always placed, so a word longer than the width overflows the
        // line rather than looping.
        if (!first && line.size() + 1 + word.size() > kWidth) {
          text += "\n" + line;
          line = indent;
          first = true;
        }
        if (!first) line += ' ';
        line += word;
      }
      text += "\n" + line;
    }
    return text;
  }();
  return help;
}

}  // namespace velmora::cli
