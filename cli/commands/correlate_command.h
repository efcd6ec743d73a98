#pragma once

#include "cli/options/command_line.h"

namespace velmora::cli {

// "correlate --data FILE [...]": the correlation matrix that compare would
// analyse, as CSV that compare --correlation reads back.
Subcommand CorrelateCommand();

}  // namespace velmora::cli
