#include "input/data_file.h"

#include <array>

#include "analysis/input_error.h"
#include "input/file_pieces.h"

namespace velmora::input {
namespace {

constexpr std::size_t kSignatureBytes = 512;

// The 32 bytes every SAS7BDAT file starts with.
constexpr std::array<unsigned char, 32> kSasMagic = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                                     0x00, 0x00, 0x00, 0x00, 0xc2, 0xea, 0x81, 0x60,
                                                     0xb3, 0x14, 0x11, 0xcf, 0xbd, 0x92, 0x08, 0x00,
                                                     0x09, 0xc7, 0x31, 0x8c, 0x18, 0x1f, 0x10, 0x11};

bool OldStataHeader(std::string_view start) {
  // Format versions 102-115: version byte, byte order 1 or 2, file type 1, a zero.
  if (start.size() < 4) return false;
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(start[i]); };
  return byte(0) >= 0x66 && byte(0) <= 0x73 && (byte(1) == 1 || byte(1) == 2) && byte(2) == 1 && byte(3) == 0;
}

}  // namespace

FileKind RecogniseFile(std::string_view start) {
  if (start.starts_with("$FL2") || start.starts_with("$FL3")) return FileKind::Spss;
  if (start.substr(0, kSignatureBytes).find("SPSSPORT") != std::string_view::npos) return FileKind::SpssPortable;
  if (start.starts_with("<stata_dta>") || OldStataHeader(start)) return FileKind::Stata;
  if (start.size() >= kSasMagic.size() &&
      std::equal(kSasMagic.begin(), kSasMagic.end(), start.begin(),
                 [](unsigned char m, char c) { return m == static_cast<unsigned char>(c); })) {
    return FileKind::Sas;
  }
  if (start.starts_with("HEADER RECORD*******LIBRARY HEADER RECORD!!!!!!!") ||
      start.starts_with("HEADER RECORD*******LIBV8   HEADER RECORD!!!!!!!")) {
    return FileKind::SasTransport;
  }
  return FileKind::Text;
}

std::string_view FileKindName(FileKind kind) {
  switch (kind) {
    case FileKind::Spss: return "an SPSS data file";
    case FileKind::SpssPortable: return "an SPSS portable file";
    case FileKind::Stata: return "a Stata data file";
    case FileKind::Sas: return "a SAS data file";
    case FileKind::SasTransport: return "a SAS transport file";
    default: return "a text table";
  }
}

ColumnTable ReadDataFile(const std::string& path, const DataFileOptions& options) {
  const std::uint64_t size = CheckedFileSize(path, options.mostBytes, options.howToRaise);
  const FileKind kind = RecogniseFile(ReadStart(path, kSignatureBytes));
  try {
    if (kind != FileKind::Text) {
      throw analysis::InputError("it is " + std::string(FileKindName(kind)) +
                                 ", which this build cannot read; save it as delimited text");
    }
    return ReadTextTableFile(path, size, options.text);
  } catch (const analysis::InputError& error) {
    throw analysis::InputError("'" + path + "': " + error.what());
  }
}

}  // namespace velmora::input
