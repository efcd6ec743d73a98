#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analysis/base/correlation_type.h"
#include "analysis/input/data_file.h"
#include "analysis/input/delimited_text.h"
#include "analysis/input/missing_values.h"
#include "analysis/study/study_data.h"
#include "cli/options/command_line.h"

namespace velmora::cli {

// The options of compare that say how to read a data file or a
// correlation matrix, and how to treat its columns and missing values.
std::vector<OptionSpec> DataOptions();

// The options that only --data uses; refused with the other inputs.
std::vector<std::string> DataOnlyOptions();

// --delimiter and --decimal; nothing given: detect them.
input::DialectChoice DialectOption(const ParsedOptions& options);

// --max-file-mb in bytes (default 1,024 MB).
std::uint64_t MostFileBytes(const ParsedOptions& options);

// "allow more with --max-file-mb N", for the refusal of a larger file.
inline constexpr const char* kHowToRaiseFileLimit = "allow more with --max-file-mb N if the file is right";

// Everything the reader of --data needs from the options.
input::DataFileOptions DataFileOptionsOf(const ParsedOptions& options);

// --missing listwise|pairwise (none given: refuse missing values).
input::MissingRule MissingRuleOption(const ParsedOptions& options);

// --correlation-type: pearson by default, auto for the one the data
// suggest, or the type given.
analysis::CorrelationChoice CorrelationTypeOption(const ParsedOptions& options);

// The numbers among the --missing-code values.
std::vector<double> MissingCodeNumbers(const ParsedOptions& options);

// The --data file and everything that says how to read it and which of its
// columns and values to analyse. Throws UsageError.
analysis::DataSource DataSourceOf(const ParsedOptions& options);

}  // namespace velmora::cli
