#pragma once

#include <cstdint>
#include <string_view>

namespace velmora {

// The n-th field of a text split at a separator, counting from 1. A field
// number below 1 or past the last field gives the empty text.
std::string_view NthField(std::string_view text, std::string_view separator, std::int64_t n) noexcept;

}  // namespace velmora
