#include "engine/reference_tables.h"

#include <array>
#include <cstddef>

#include "engine/val.h"

namespace velmora {
namespace embedded {
extern const unsigned char random_eigenvalues[];
extern const std::size_t random_eigenvalues_size;
extern const unsigned char standard_errors[];
extern const std::size_t standard_errors_size;
}  // namespace embedded

namespace {

using Entries = std::array<double, kTableLines>;

// Splits at CR as the table's line reads do; each field after the first keeps
// the LF of its line end, which Val skips as leading white space.
Entries parse(std::string_view text) {
  Entries parsed{};
  std::size_t start = 0;
  for (double& entry : parsed) {
    const std::size_t end = text.find('\r', start);
    const std::string_view field =
        start > text.size() ? std::string_view{}
                            : text.substr(start, end == std::string_view::npos ? end : end - start);
    entry = Val(field);
    if (end == std::string_view::npos) {
      start = text.size() + 1;
    } else {
      start = end + 1;
    }
  }
  return parsed;
}

const Entries& entries(Table table) {
  static const Entries eigenvalues = parse(TableText(Table::RandomEigenvalues));
  static const Entries errors = parse(TableText(Table::StandardErrors));
  return table == Table::RandomEigenvalues ? eigenvalues : errors;
}

}  // namespace

std::string_view TableText(Table table) noexcept {
  if (table == Table::RandomEigenvalues) {
    return {reinterpret_cast<const char*>(embedded::random_eigenvalues), embedded::random_eigenvalues_size};
  }
  return {reinterpret_cast<const char*>(embedded::standard_errors), embedded::standard_errors_size};
}

double TableEntry(Table table, std::int64_t line) noexcept {
  if (line < 1 || line > kTableLines) return 0.0;
  return entries(table)[static_cast<std::size_t>(line - 1)];
}

}  // namespace velmora
