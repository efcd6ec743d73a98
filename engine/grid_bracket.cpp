#include "engine/grid_bracket.h"

#include <array>
#include <optional>

namespace velmora {
namespace {

// Two neighbouring levels of one side of the grid, each with its index
// (block start or subjects column).
struct LevelPair {
  std::int64_t lower = 0;
  std::int64_t lowerIndex = 0;
  std::int64_t upper = 0;
  std::int64_t upperIndex = 0;
};

// The levels around `value`: the highest level at or below it and the next
// one, or above the last level a pseudo-level one past it with the last
// one's index. Nothing below the first level.
template <std::size_t N, typename IndexOf>
std::optional<LevelPair> Around(const std::array<int, N>& levels, std::int64_t value, IndexOf indexOf) {
  if (value < levels.front()) return std::nullopt;
  std::size_t i = 0;
  while (i + 1 < N && levels[i + 1] <= value) ++i;
  if (i + 1 == N) return LevelPair{levels[i], indexOf(i), levels[i] + 1, indexOf(i)};
  return LevelPair{levels[i], indexOf(i), levels[i + 1], indexOf(i + 1)};
}

// Linear interpolation in the written order: the difference of the entries,
// divided by the level difference, multiplied by the offset, added to the
// first entry. Level differences are whole numbers converted to double.
double between(double first, double second, std::int64_t levelDifference, std::int64_t offset) {
  return first + ((first - second) / static_cast<double>(levelDifference)) * static_cast<double>(offset);
}

}  // namespace

GridBracket Bracket(std::int64_t variables, std::int64_t subjects) noexcept {
  GridBracket b;
  const auto blockStart = [](std::size_t i) { return BlockStart(kVariablesLevels[i]); };
  if (const std::optional<LevelPair> pair = Around(kVariablesLevels, variables, blockStart)) {
    b.lowerVariables = pair->lower;
    b.lowerVariablesStart = pair->lowerIndex;
    b.upperVariables = pair->upper;
    b.upperVariablesStart = pair->upperIndex;
  }
  const auto column = [](std::size_t i) { return static_cast<std::int64_t>(i); };
  if (const std::optional<LevelPair> pair = Around(kSubjectsLevels, subjects, column)) {
    b.lowerSubjects = pair->lower;
    b.lowerSubjectsColumn = pair->lowerIndex;
    b.upperSubjects = pair->upper;
    b.upperSubjectsColumn = pair->upperIndex;
  }
  return b;
}

double Interpolate(Table table, const GridBracket& g, std::int64_t variables, std::int64_t subjects,
                   std::int64_t eigenvalue, EntryReader read) {
  const std::int64_t r = (eigenvalue - 1) * static_cast<std::int64_t>(kSubjectsLevels.size());
  const double e1 = read(table, g.lowerVariablesStart + r + g.lowerSubjectsColumn);
  const double e2 = read(table, g.upperVariablesStart + r + g.lowerSubjectsColumn);
  const double e3 = read(table, g.lowerVariablesStart + r + g.upperSubjectsColumn);
  const double e4 = read(table, g.upperVariablesStart + r + g.upperSubjectsColumn);
  const std::int64_t variablesStep = g.lowerVariables - g.upperVariables;
  const std::int64_t variablesOffset = variables - g.lowerVariables;
  const double a = between(e1, e2, variablesStep, variablesOffset);
  const double b = between(e3, e4, variablesStep, variablesOffset);
  return between(a, b, g.lowerSubjects - g.upperSubjects, subjects - g.lowerSubjects);
}

}  // namespace velmora
