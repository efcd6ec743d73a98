#include "grid_bracket.h"

#include <algorithm>
#include <iterator>
#include <limits>

namespace velmora {
namespace {

constexpr std::int64_t kNoLimit = std::numeric_limits<std::int64_t>::max();

// One row of a bracketing table: values from `from` up to but excluding
// `below` take these levels.
struct BracketRow {
  std::int64_t from;
  std::int64_t below;
  std::int64_t lower;
  std::int64_t lowerIndex;  // block start or subjects column
  std::int64_t upper;
  std::int64_t upperIndex;
};

constexpr BracketRow kVariablesRows[] = {
    {5, 10, 5, 1, 10, 56},           {10, 15, 10, 56, 15, 166},       {15, 20, 15, 166, 20, 331},
    {20, 25, 20, 331, 25, 551},      {25, 30, 25, 551, 30, 826},      {30, 35, 30, 826, 35, 1156},
    {35, 40, 35, 1156, 40, 1541},    {40, 45, 40, 1541, 45, 1981},    {45, 50, 45, 1981, 50, 2476},
    {50, 55, 50, 2476, 55, 3026},    {55, 60, 55, 3026, 60, 3631},    {60, 65, 60, 3631, 65, 4291},
    {65, 70, 65, 4291, 70, 5006},    {70, 75, 70, 5006, 75, 5776},    {75, 80, 75, 5776, 80, 6601},
    {80, 85, 80, 6601, 85, 7481},    {85, 90, 85, 7481, 90, 8416},    {90, 95, 90, 8416, 95, 9406},
    {95, 100, 95, 9406, 100, 10451}, {100, kNoLimit, 100, 10451, 101, 10451},
};

constexpr BracketRow kSubjectsRows[] = {
    {100, 150, 100, 0, 150, 1},         {150, 200, 150, 1, 200, 2},       {200, 300, 200, 2, 300, 3},
    {300, 400, 300, 3, 400, 4},         {400, 500, 400, 4, 500, 5},       {500, 750, 500, 5, 750, 6},
    {750, 1000, 750, 6, 1000, 7},       {1000, 1500, 1000, 7, 1500, 8},   {1500, 2000, 1500, 8, 2000, 9},
    {2000, 2500, 2000, 9, 2500, 10},    {2500, kNoLimit, 2500, 10, 2501, 10},
};

template <std::size_t N>
const BracketRow* matchingRow(const BracketRow (&rows)[N], std::int64_t value) {
  const auto* row = std::find_if(std::begin(rows), std::end(rows),
                                [&](const BracketRow& r) { return r.from <= value && value < r.below; });
  return row == std::end(rows) ? nullptr : row;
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
  if (const BracketRow* row = matchingRow(kVariablesRows, variables)) {
    b.lowerVariables = row->lower;
    b.lowerVariablesStart = row->lowerIndex;
    b.upperVariables = row->upper;
    b.upperVariablesStart = row->upperIndex;
  }
  if (const BracketRow* row = matchingRow(kSubjectsRows, subjects)) {
    b.lowerSubjects = row->lower;
    b.lowerSubjectsColumn = row->lowerIndex;
    b.upperSubjects = row->upper;
    b.upperSubjectsColumn = row->upperIndex;
  }
  return b;
}

double Interpolate(Table table, const GridBracket& g, std::int64_t variables, std::int64_t subjects,
                   std::int64_t eigenvalue, EntryReader read) {
  const std::int64_t r = (eigenvalue - 1) * 11;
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
