#pragma once

#include <cstdint>
#include <string_view>

#include "engine/reference_tables.h"
#include "engine/val.h"

// The slow reference way of reading the tables that the tests and the
// benchmark check the kept entries against: each entry read afresh from the
// table's text.

// The n-th field of a text split at a separator, counting from 1. A field
// number below 1 or past the last field gives the empty text.
inline std::string_view NthField(std::string_view text, std::string_view separator, std::int64_t n) noexcept {
  if (n < 1 || separator.empty()) return n == 1 ? text : std::string_view{};
  std::size_t start = 0;
  for (std::int64_t field = 1; field < n; ++field) {
    const std::size_t next = text.find(separator, start);
    if (next == std::string_view::npos) return {};
    start = next + separator.size();
  }
  const std::size_t end = text.find(separator, start);
  return text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

// A table entry read from the table's text: the line's field of the text
// split at CR, converted with Val. The entries TableEntry keeps must be bit
// for bit the same.
inline double LiteralTableEntry(velmora::Table table, std::int64_t line) noexcept {
  return velmora::Val(NthField(velmora::TableText(table), "\r", line));
}
