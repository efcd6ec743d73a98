#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/base/eigen_kind.h"
#include "analysis/parallel/random_eigenvalues.h"
#include "cli/io/cli_error.h"
#include "cli/options/command_line.h"
#include "engine/number_forms.h"

namespace velmora::cli {

// A whole number written as plain digits, from `least` to `most`; throws
// a UsageError otherwise.
std::int64_t WholeNumberOption(const ParsedOptions& options, std::string_view name, std::int64_t least,
                               std::int64_t most);

// --threads, 1 to 256; by default the processor count.
int ThreadsOption(const ParsedOptions& options);

// The settings of a simulation common to simulate and compare: --replications,
// --seed, --percentile, --method and --threads with their defaults.
analysis::RandomSettings RandomSettingsOptions(const ParsedOptions& options);

// The kinds --kind asks for (components, factors or both, in that order);
// `fallback` names the kind without the option.
std::vector<analysis::EigenKind> KindsOption(const ParsedOptions& options, std::string_view fallback);

}  // namespace velmora::cli
