#pragma once

#include "cli/options/command_line.h"

namespace velmora::cli {

// "simulate --variables V --subjects N [...]": random eigenvalues of any
// study size by Monte Carlo simulation, per position the mean, its standard
// error and a percentile.
Subcommand SimulateCommand();

}  // namespace velmora::cli
