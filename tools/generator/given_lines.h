#pragma once

#include <cstdint>
#include <vector>

#include "tools/generator/table_assembly.h"

namespace velmora::tools {

// The table lines whose values are given rather than simulated, and the
// eigenvalue lines written with three decimals.
struct GivenLines {
  std::vector<simulation::FixedLine> eigenvalues;
  std::vector<simulation::FixedLine> standardErrors;
  std::vector<std::int64_t> threeDecimalLines;

  simulation::TableRules Rules() const;
};

const GivenLines& TheGivenLines();

}  // namespace velmora::tools
