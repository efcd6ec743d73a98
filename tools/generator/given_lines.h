#pragma once

#include <cstdint>
#include <vector>

#include "tools/generator/table_assembly.h"

namespace velmora::generator {

// The table lines whose values are given rather than simulated, and the
// eigenvalue lines written with three decimals.
struct GivenLines {
  std::vector<FixedLine> eigenvalues;
  std::vector<FixedLine> standardErrors;
  std::vector<std::int64_t> threeDecimalLines;

  TableRules Rules() const;
};

const GivenLines& TheGivenLines();

}  // namespace velmora::generator
