#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "analysis/input/column_table.h"

namespace velmora::input {

// The data files of the statistics packages, read through the ReadStat
// library.
enum class StatisticalFormat {
  SpssSystem,            // .sav
  SpssCompressedSystem,  // .zsav
  SpssPortable,          // .por
  Stata,                 // .dta
  Sas,                   // .sas7bdat
  SasTransport,          // .xpt
};

// "SPSS system file (.sav)", "Stata data file (.dta)", ...
std::string_view StatisticalFormatName(StatisticalFormat format);

// The format a file's first bytes (at least the first 1,024, or the whole
// file when shorter) show: SPSS "$FL2" and "$FL3", the "SPSSPORT" tag of a
// portable file after its 456 bytes of title and character table (not
// counting line breaks), Stata's "<stata_dta>" or a
// version byte 102-115 with its byte order and file type, the SAS7BDAT magic
// number and the XPORT library header record. Nothing when they show none.
std::optional<StatisticalFormat> RecogniseStatisticalFile(std::string_view firstBytes);
inline constexpr std::size_t kRecognitionBytes = 1024;

// The format a file name's extension stands for (any case), for when the
// content shows none. Nothing for any other extension.
std::optional<StatisticalFormat> StatisticalFormatOfName(const std::filesystem::path& name);

// What a statistical file may hold; each is checked before the memory for it
// is taken, and named in the refusal.
struct StatisticalLimits {
  std::uint64_t mostBytes = std::uint64_t{1024} << 20;  // the file's size
  std::string howToRaise;                               // said when the file is larger
  std::size_t mostRows = 1'000'000;                     // subjects (cases, observations)
  std::size_t mostColumns = 100'000;                    // variables
  std::size_t mostCells = 250'000'000;                  // rows times columns, 8 bytes each
  std::string cellLimit;  // where mostCells comes from and how to raise it, said when it is exceeded
};

// The variables and cases of a statistical file as named columns: a numeric
// variable's values as numbers, every value its file declares missing (SPSS
// system-missing and user-missing codes and ranges, Stata and SAS missing
// values ".", ".a" to ".z", "._") as NaN; a string variable as a text column
// (all NaN). `source` names the format. Reads a file no larger than
// limits.mostBytes, by its content, or by its extension when the content
// shows no format. Throws analysis::InputError naming the file and the
// reason: too large (with the limit), not such a file, damaged, beyond a
// limit, a number that is infinite, or a build without ReadStat.
ColumnTable ReadStatisticalFile(const std::filesystem::path& path, const StatisticalLimits& limits);

// The same from a file's whole content in memory, in the given format;
// the refusal does not name a file.
ColumnTable ReadStatisticalData(std::string_view content, StatisticalFormat format,
                                const StatisticalLimits& limits);

}  // namespace velmora::input
