#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace velmora {

// The two reference tables compiled into the program: Monte Carlo random
// eigenvalues and their standard errors, one number per line, lines separated
// by CR LF, laid out on the grid of 20 variables levels by 11 subjects levels.
enum class Table { RandomEigenvalues, StandardErrors };

// The grid of the tables: 20 variables levels by 11 subjects levels.
inline constexpr std::array<int, 20> kVariablesLevels{5,  10, 15, 20, 25, 30, 35, 40, 45, 50,
                                                      55, 60, 65, 70, 75, 80, 85, 90, 95, 100};
inline constexpr std::array<int, 11> kSubjectsLevels{100, 150,  200,  300,  400, 500,
                                                     750, 1000, 1500, 2000, 2500};

// The first line (from 1) of the block of a variables level. The blocks
// follow one another in ascending order of the levels; a level's block holds
// its eigenvalues one after another, each on one line per subjects level.
constexpr std::int64_t BlockStart(int variables) {
  std::int64_t start = 1;
  for (const int level : kVariablesLevels) {
    if (level >= variables) break;
    start += static_cast<std::int64_t>(level) * static_cast<std::int64_t>(kSubjectsLevels.size());
  }
  return start;
}

// The line of eigenvalue `eigenvalue` (from 1) at the grid point of
// `variables` (a variables level) and subjects column `column` (from 0).
constexpr std::int64_t TableLine(int variables, int eigenvalue, int column) {
  return BlockStart(variables) + (eigenvalue - 1) * static_cast<std::int64_t>(kSubjectsLevels.size()) +
         column;
}

inline constexpr std::int64_t kTableLines =
    TableLine(kVariablesLevels.back(), kVariablesLevels.back(), static_cast<int>(kSubjectsLevels.size()) - 1);
static_assert(kTableLines == 11550);

// The whole text of a table, exactly as stored.
std::string_view TableText(Table table) noexcept;

// The number on line `line` (1 to kTableLines) of a table: bit for bit the
// value Val gives for that line's text. The texts are parsed once, on first
// use. A line outside the table reads as 0, as an absent line's text would.
double TableEntry(Table table, std::int64_t line) noexcept;

}  // namespace velmora
