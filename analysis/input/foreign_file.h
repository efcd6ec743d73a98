#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmora::input {

// The data formats read, for help texts and refusals.
std::string FormatsRead();

// Why a file of a kind that is not read is refused: what it is, the formats
// that are read and the way on, such as "save it with write.csv(...) or
// haven::write_sav(...)". Known by its extension or its first bytes (R's
// saved data, an SPSS output document, word-processor and PDF documents, a
// ZIP archive that holds no workbook, any other file that is not text).
// Nothing when it may be a text table.
std::optional<std::string> ForeignFileRefusal(const std::string& path, std::string_view firstBytes);

}  // namespace velmora::input
