/*
 * Recognises SPSS, Stata and SAS data files by their first bytes, or by their extension when the
 * bytes show nothing, and hands them to ReadStat through ParseWithReadStat. ReadStatisticalFile
 * checks the path's kind and its size against the limits before opening it. It then reads the
 * first kRecognitionBytes to pick the format, parses from the open InputFile, and finally checks
 * that the file did not change meanwhile. ReadStatisticalData applies the same size check to bytes
 * already in memory. In builds without ReadStat both paths end in ReadStatisticalData's refusal.
 */
#include "analysis/input/statistical_file.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <system_error>

#include "analysis/base/input_error.h"
#include "analysis/base/quoted.h"
#include "analysis/input/file_pieces.h"
#include "engine/number_forms.h"

#if defined(VELMORA_HAVE_READSTAT)
#include "analysis/input/statistical_parse.h"
#endif

namespace velmora::input {
namespace {

using analysis::InputError;
using analysis::Quoted;

// The 32 bytes every SAS7BDAT file starts with.
constexpr std::array<unsigned char, 32> kSasMagic = {
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xc2, 0xea, 0x81, 0x60,
    0xb3, 0x14, 0x11, 0xcf, 0xbd, 0x92, 0x08, 0x00, 0x09, 0xc7, 0x31, 0x8c, 0x18, 0x1f, 0x10, 0x11};

// Stata formats 102-115 start with the version byte, the byte order (1 high
// byte first, 2 low byte first), the file type 1 and an unused 0.
bool IsOldStataHeader(std::string_view start) {
  if (start.size() < 4) return false;
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(start[i]); };
  // The version must be 102 to 115, the byte order 1 or 2, the file type 1 and the last byte zero;
  // four bytes that agree on all of these are taken as Stata's.
  return byte(0) >= 102 && byte(0) <= 115 && (byte(1) == 1 || byte(1) == 2) && byte(2) == 1 && byte(3) == 0;
}

bool StartsWithSasMagic(std::string_view start) {
  // Bytes are compared as unsigned, so the table's entries above 0x7f match whether char is signed
  // or not.
  return start.size() >= kSasMagic.size() &&
         std::equal(kSasMagic.begin(), kSasMagic.end(), start.begin(),
                    [](unsigned char magic, char c) { return magic == static_cast<unsigned char>(c); });
}

// A portable file starts with 200 bytes of title and a 256-byte character
// table, then its tag; its 80-byte lines may end in line breaks, which are no
// part of the content. The tag anywhere else (a column named so in a text
// table) shows nothing.
bool HasPortableTag(std::string_view start) {
  constexpr std::size_t kTagPlace = 456;
  constexpr std::string_view kTag = "SPSSPORT";
  std::string content;
  // Line breaks are dropped while counting, and the scan stops once 464 content bytes are
  // gathered. If each of the first five 80-byte lines ends in CR LF, the tag starts at byte 466 of
  // the file.
  for (const char c : start) {
    if (c != '\r' && c != '\n') content += c;
    if (content.size() == kTagPlace + kTag.size()) break;
  }
  // A start too short to reach the tag's place shows nothing.
  return content.size() == kTagPlace + kTag.size() && content.ends_with(kTag);
}

}  // namespace

std::string_view StatisticalFormatName(StatisticalFormat format) {
  switch (format) {
    case StatisticalFormat::SpssSystem:
      return "SPSS system file (.sav)";
    case StatisticalFormat::SpssCompressedSystem:
      return "SPSS compressed system file (.zsav)";
    case StatisticalFormat::SpssPortable:
      return "SPSS portable file (.por)";
    case StatisticalFormat::Stata:
      return "Stata data file (.dta)";
    case StatisticalFormat::Sas:
      return "SAS data set (.sas7bdat)";
    case StatisticalFormat::SasTransport:
      return "SAS transport file (.xpt)";
  }
  return "statistical file";
}

std::optional<StatisticalFormat> RecogniseStatisticalFile(std::string_view firstBytes) {
  // Only the first kRecognitionBytes are examined, so a longer buffer changes nothing.
  const std::string_view start = firstBytes.substr(0, kRecognitionBytes);
  if (start.starts_with("$FL2")) return StatisticalFormat::SpssSystem;
  if (start.starts_with("$FL3")) return StatisticalFormat::SpssCompressedSystem;
  if (start.starts_with("<stata_dta>") || IsOldStataHeader(start)) return StatisticalFormat::Stata;
  if (StartsWithSasMagic(start)) return StatisticalFormat::Sas;
  if (start.starts_with("HEADER RECORD*******LIBRARY HEADER RECORD!!!!!!!") ||
      start.starts_with("HEADER RECORD*******LIBV8   HEADER RECORD!!!!!!!")) {
    return StatisticalFormat::SasTransport;
  }
  // Tried last, since it rests on a tag far into the start rather than on its first bytes.
  if (HasPortableTag(start)) return StatisticalFormat::SpssPortable;
  return std::nullopt;
}

std::optional<StatisticalFormat> StatisticalFormatOfName(const std::filesystem::path& name) {
  std::string extension = name.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  if (extension == ".sav") return StatisticalFormat::SpssSystem;
  if (extension == ".zsav") return StatisticalFormat::SpssCompressedSystem;
  if (extension == ".por") return StatisticalFormat::SpssPortable;
  if (extension == ".dta") return StatisticalFormat::Stata;
  if (extension == ".sas7bdat") return StatisticalFormat::Sas;
  if (extension == ".xpt") return StatisticalFormat::SasTransport;
  return std::nullopt;
}

#if defined(VELMORA_HAVE_READSTAT)

ColumnTable ReadStatisticalData(std::string_view content, StatisticalFormat format,
                                const StatisticalLimits& limits) {
  // The same size limit as for a file on disk, checked before any parsing.
  if (content.size() > limits.mostBytes) {
    throw InputError("it is larger than the limit of " + WithThousands(limits.mostBytes) + " bytes");
  }
  // ReadStat reads the bytes through this source rather than from a path.
  MemorySource source(content);
  return ParseWithReadStat(source, format, limits);
}

#else

ColumnTable ReadStatisticalData(std::string_view /*content*/, StatisticalFormat format,
                                const StatisticalLimits& /*limits*/) {
  throw InputError("this build of Velmora Analysis cannot read the format " +
                   std::string(StatisticalFormatName(format)) +
                   " (it was built without the ReadStat library); save the data as delimited text");
}

#endif

ColumnTable ReadStatisticalFile(const std::filesystem::path& path, const StatisticalLimits& limits) {
  // The error_code overloads keep filesystem failures from throwing their own exceptions, so each
  // becomes an InputError naming the path.
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  if (error) throw InputError("cannot read " + Quoted(path) + ": " + error.message());
  if (std::filesystem::is_directory(status))
    throw InputError("cannot read " + Quoted(path) + ": it is a directory");
  if (!std::filesystem::is_regular_file(status)) {
    throw InputError("cannot read " + Quoted(path) + ": it is not a regular file");
  }
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error) throw InputError("cannot read " + Quoted(path) + ": " + error.message());
  // Checked against the size on disk before anything is read.
  if (size > limits.mostBytes) {
    // In megabytes from 1 MB on (the file's size rounded up, the limit down).
    constexpr std::uintmax_t kMegabyte = std::uintmax_t{1} << 20;
    // With the default limit of 1,024 MB and a file of 1,073,741,825 bytes, the size rounds up to
    // 1,025 MB while the limit stays 1,024 MB, so the two never print as equal.
    const bool megabytes = limits.mostBytes >= kMegabyte;
    const std::string sizeText = megabytes ? WithThousands((size + kMegabyte - 1) / kMegabyte) + " MB"
                                           : WithThousands(size) + " bytes";
    const std::string limitText = megabytes ? WithThousands(limits.mostBytes / kMegabyte) + " MB"
                                            : WithThousands(limits.mostBytes) + " bytes";
    throw InputError(Quoted(path) + " is " + sizeText + ", more than the limit of " + limitText +
                     (limits.howToRaise.empty() ? "" : "; " + limits.howToRaise));
  }
  // Opened only after the path has passed the kind and size checks above.
  InputFile file(path.string(), limits.mostBytes, limits.howToRaise);
  const std::string start = file.Start(kRecognitionBytes);
  // Content wins; the extension is consulted only when the first bytes show no format.
  const std::optional<StatisticalFormat> format =
      RecogniseStatisticalFile(start) ? RecogniseStatisticalFile(start) : StatisticalFormatOfName(path);
  if (!format) throw InputError(Quoted(path) + " is not an SPSS, Stata or SAS data file");
  try {
#if defined(VELMORA_HAVE_READSTAT)
    FileSource source(file);
    ColumnTable table = ParseWithReadStat(source, *format, limits);
    // Also checked after a successful parse, so a file rewritten while it was read is not returned
    // as if whole.
    file.CheckUnchanged();
    return table;
#else
    return ReadStatisticalData({}, *format, limits);
#endif
  } catch (const InputError& refusal) {
    // A file cut short or rewritten while it was parsed reads as damaged: say what happened.
    std::string reason = refusal.what();
    try {
      // If the file changed, that reason replaces the parser's.
      file.CheckUnchanged();
    } catch (const InputError& changed) {
      reason = changed.what();
    }
    // Each InputError leaves with the quoted path in front.
    throw InputError(Quoted(path) + ": " + reason);
  }
}

}  // namespace velmora::input
