#pragma once

#include "analysis/input/column_table.h"
#include "analysis/input/statistical_file.h"
#include "analysis/input/statistical_sources.h"

namespace velmora::input {

// The variables and cases of a statistical file in the given format, read
// from `source` through ReadStat's handlers within `limits`. Throws
// analysis::InputError with the reason (without the file's name).
ColumnTable ParseWithReadStat(ByteSource& source, StatisticalFormat format, const StatisticalLimits& limits);

}  // namespace velmora::input
