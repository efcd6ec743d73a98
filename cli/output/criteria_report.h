#pragma once

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "analysis/criteria/criterion.h"
#include "cli/io/cli_error.h"
#include "cli/options/command_line.h"

namespace velmora::cli {

// The retention criteria compare runs besides the parallel analysis, and
// how each output form shows them.

// --criteria: "all" (every criterion, in the table's order) or a comma
// list of names, each once; no option gives none. Throws a UsageError
// naming the unknown or repeated name and the known ones.
std::vector<std::string> CriteriaOption(const ParsedOptions& options);

// --alpha: the level of the sequential model tests, above 0 and below 1
// (default 0.05); refused without --criteria. Throws a UsageError.
double AlphaOption(const ParsedOptions& options);

// The help of --criteria: each criterion's name, what it does and its reference.
std::string_view CriteriaHelp();

// The table of the criteria's counts (or "-" where one could not decide)
// and references, then per criterion its values and any note.
void WriteCriteriaText(const std::vector<criteria::CriterionResult>& results, std::ostream& out);

// The "criteria" array of objects with "name", "retain" (null where it
// could not decide), "reference", "valuesLabel", "values" and "note".
void WriteCriteriaJson(const std::vector<criteria::CriterionResult>& results, std::ostream& out);

// A second table after an empty line: criterion, retain (empty where it
// could not decide), reference, values_label, values (separated by spaces)
// and note.
void WriteCriteriaCsv(const std::vector<criteria::CriterionResult>& results, std::ostream& out);

// The sentences of the methods paragraph that name each criterion with its
// reference and count.
std::string CriteriaMethods(const std::vector<criteria::CriterionResult>& results);

// For the plot: each count with the names of the criteria that gave it.
std::vector<std::pair<int, std::string>> CountMarks(const std::vector<criteria::CriterionResult>& results);

// The first value of a criterion that is not a finite number, as "the
// value 3 of criterion map"; empty when all are.
std::string NonFiniteCriterionValue(const std::vector<criteria::CriterionResult>& results);

}  // namespace velmora::cli
