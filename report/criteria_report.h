#pragma once

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "analysis/criteria/criterion.h"

namespace velmora::report {

// How each output form shows the retention criteria run besides the
// parallel analysis.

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

}  // namespace velmora::report
