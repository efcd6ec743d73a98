#pragma once

#include <string_view>

namespace velmora {

// The leading decimal number of a text, as a double.
//
// Leading white space is skipped; then an optional sign, decimal digits with
// "." as the decimal point (".0074" and "12." are numbers) and an optional
// exponent ("1.5e3"). Anything after the number is ignored. A text that does
// not start with a number gives 0. The conversion never depends on the
// user's locale, is correctly rounded, never reads past the text and never
// fails: a number too large for a double gives an infinity of its sign, one
// too small gives a zero of its sign.
double Val(std::string_view text) noexcept;

}  // namespace velmora
