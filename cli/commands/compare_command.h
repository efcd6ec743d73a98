#pragma once

#include "cli/options/command_line.h"

namespace velmora::cli {

// "compare (--eigenvalues LIST | --correlation FILE | --data FILE) [...]":
// the actual eigenvalues of a study against random ones, with the number
// of factors to retain by the mean and the percentile rule and a methods
// paragraph.
Subcommand CompareCommand();

}  // namespace velmora::cli
