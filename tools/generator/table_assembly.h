#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tools/generator/grid_simulation.h"

namespace velmora::generator {

// A table line whose text is fixed in advance, e.g. {3091, "1.208"}.
struct FixedLine {
  std::int64_t line;
  std::string_view text;
};

// What the two reference tables must carry besides the simulated values.
struct TableRules {
  std::span<const FixedLine> eigenvalues;           // lines kept exactly as given
  std::span<const FixedLine> standardErrors;        // lines kept exactly as given
  std::span<const std::int64_t> threeDecimalLines;  // eigenvalue lines written d.ddd
};

// How far the written values lie from the simulated ones.
struct Departure {
  double largest = 0.0;
  double total = 0.0;
  std::int64_t lines = 0;
  void Add(double difference);
};

struct AssembledTables {
  std::string eigenvalues;           // the eigenvalue table text
  std::string standardErrors;        // the standard-error table text
  Departure adjustedEigenvalues;     // simulated lines: rounding and rebalancing
  Departure fixedEigenvalues;        // given lines against the simulation
  Departure adjustedStandardErrors;  // simulated lines: rounding
  Departure fixedStandardErrors;     // given lines against the simulation
};

// Writes the grid's estimates (one per grid point, in ReferenceGrid() order)
// as the two table texts. Given lines are kept; at each grid point the other
// eigenvalues are shifted by one common amount so that all of them sum to the
// number of variables, then rounded to four decimals (three on the
// three-decimal lines) keeping that sum exactly, the order non-increasing,
// every value within 0.0001..3.8031, the first eigenvalue no higher and the
// last no lower than at the previous subjects level. Standard errors are
// rounded to four decimals and capped at 0.0144. Throws std::runtime_error
// when the rules cannot be met.
AssembledTables AssembleTables(std::span<const EigenvalueEstimates> grid, const TableRules& rules);

// The lines of a table text (separated by CR LF; no line end after the last).
std::vector<std::string_view> TableLines(std::string_view text);

// Every way in which two table texts break the layout, the number forms or
// the invariants of the reference tables; empty when they keep them all.
std::vector<std::string> TableViolations(std::string_view eigenvalues, std::string_view standardErrors,
                                         std::span<const std::int64_t> threeDecimalLines);

}  // namespace velmora::generator
