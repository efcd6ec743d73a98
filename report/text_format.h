#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "analysis/parallel/percentile.h"
#include "engine/number_forms.h"

namespace velmora::report {

// How numbers and text are written in every output form.

// A value with a fixed number of decimals (0 to 17), rounded from its exact
// binary value; a result that rounds to zero carries no sign. From 1e15 on a
// double holds no digit after the point, so fixed notation would print
// invented digits (and at 1e308 over 300 of them): such a value, and any
// other that fixed notation cannot hold, is written in scientific notation
// with the same number of decimals ("1.2346e+59"). Infinities and NaN give
// "inf", "-inf" and "nan".
std::string FixedText(double value, int decimals);

// The shortest text that reads back as the same double, shared with the
// engine, which names file values with it.
using velmora::ShortestText;

// Names and paths come from the user's files and file system in any bytes.
// ValidUtf8 gives the text with every byte that does not belong to a
// well-formed UTF-8 sequence (RFC 3629: no overlong forms, no surrogates,
// nothing above U+10FFFF) replaced by U+FFFD; PrintableText also replaces
// the control characters (U+0000-U+001F, U+007F-U+009F), which would break
// a table's lines or an XML document.
std::string ValidUtf8(std::string_view text);
std::string PrintableText(std::string_view text);

// A JSON string: valid UTF-8, quotes and backslashes escaped, control
// characters as \u escapes.
std::string JsonString(std::string_view text);

// A CSV cell: printable text, quoted (quotes doubled) when it holds a comma
// or a quote.
std::string CsvCell(std::string_view given);

// "95", "99.5", "97.25" as hundredths of a percent; the ordinal name and
// back: 9500 -> "95th", 9950 -> "99.5th", 100 -> "1st".
std::string PercentileNumber(analysis::PercentileHundredths percentile);
std::string PercentileOrdinal(analysis::PercentileHundredths percentile);

// A whole number as an ordinal with thousands separators: 950 -> "950th",
// 1001 -> "1,001st", 12 -> "12th".
std::string Ordinal(std::uint64_t number);

}  // namespace velmora::report
