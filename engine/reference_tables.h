#pragma once

#include <cstdint>
#include <string_view>

namespace velmora {

// The two reference tables compiled into the program: Monte Carlo random
// eigenvalues and their standard errors, one number per line, lines separated
// by CR LF, laid out on the grid of 20 variables levels by 11 subjects levels.
enum class Table { RandomEigenvalues, StandardErrors };

inline constexpr std::int64_t kTableLines = 11550;

// The whole text of a table, exactly as stored.
std::string_view TableText(Table table) noexcept;

// The number on line `line` (1 to kTableLines) of a table: bit for bit the
// value Val gives for that line's text. The texts are parsed once, on first
// use. A line outside the table reads as 0, as an absent line's text would.
double TableEntry(Table table, std::int64_t line) noexcept;

}  // namespace velmora
