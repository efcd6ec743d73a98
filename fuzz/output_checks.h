#pragma once

#include <string>
#include <string_view>

// Checks of the output forms for the fuzz targets, written apart from the
// writers they check. Each gives a description of the first fault it finds,
// or the empty text when there is none.

// Well-formed UTF-8 (RFC 3629) with no control character but the line feed.
std::string PrintableUtf8Fault(std::string_view text);

// One JSON value (RFC 8259) and nothing after it but white space, nested at
// most 64 deep, in well-formed UTF-8.
std::string JsonFault(std::string_view text);

// CSV (RFC 4180, LF line ends): every record ends in a line feed and has as
// many fields as the first.
std::string CsvFault(std::string_view text);

// An XML document's tags: each opened element closed in order, attribute
// values quoted, no "<" or "&" outside markup but as &lt; &gt; &amp; &quot;,
// and no NaN or infinity written as a number.
std::string SvgFault(std::string_view text);
