#pragma once

#include <array>
#include <cstdint>

namespace velmora::simulation {

// A study of `variables` variables measured on `subjects` subjects.
struct StudySize {
  int variables = 0;
  int subjects = 0;
  friend bool operator==(const StudySize&, const StudySize&) = default;
};

// The grid of the reference tables: 20 variables levels by 11 subjects levels.
inline constexpr std::array<int, 20> kVariablesLevels{5,  10, 15, 20, 25, 30, 35, 40, 45, 50,
                                                      55, 60, 65, 70, 75, 80, 85, 90, 95, 100};
inline constexpr std::array<int, 11> kSubjectsLevels{100, 150, 200, 300, 400, 500,
                                                     750, 1000, 1500, 2000, 2500};

// The table line (from 1) of eigenvalue `eigenvalue` (from 1) at the grid
// point of `variables` (a variables level) and subjects column `column`.
constexpr std::int64_t TableLine(int variables, int eigenvalue, int column) {
  const std::int64_t j = variables / 5;
  return 1 + 55 * j * (j - 1) / 2 + (eigenvalue - 1) * 11 + column;
}

}  // namespace velmora::simulation
