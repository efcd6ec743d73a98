#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cli/options/command_line.h"

namespace velmora::cli {

// The options of compare that choose the retention criteria run besides the
// parallel analysis.

// --criteria: "all" (every criterion, in the table's order) or a comma
// list of names, each once; no option gives none. Throws a UsageError
// naming the unknown or repeated name and the known ones.
std::vector<std::string> CriteriaOption(const ParsedOptions& options);

// --alpha: the level of the sequential model tests, above 0 and below 1
// (default 0.05); refused without --criteria. Throws a UsageError.
double AlphaOption(const ParsedOptions& options);

// The help of --criteria: each criterion's name, what it does and its reference.
std::string_view CriteriaHelp();

}  // namespace velmora::cli
