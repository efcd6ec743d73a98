#include "analysis/input/foreign_file.h"

#include <algorithm>
#include <array>
#include <filesystem>

#include "analysis/input/gzip_text.h"

namespace velmora::input {
namespace {

struct ForeignKind {
  // cppcheck-suppress unusedStructMember ; read where a kind is refused
  std::string_view what;  // "an R data file"
  // cppcheck-suppress unusedStructMember ; read where a kind is refused
  std::string_view wayOn;  // "save it with ..."
};

constexpr std::string_view kFromR =
    "in R, save it with write.csv(...) or haven::write_sav(...) and give that file";

constexpr ForeignKind kRData{"R's saved data (.rds, .RData)", kFromR};
constexpr ForeignKind kSpssOutput{
    "an SPSS output document (.spv), which holds tables and charts, not the data",
    "open the data in SPSS and save them as an SPSS system file (.sav)"};
constexpr ForeignKind kSpssSyntax{"an SPSS syntax file (.sps), which holds commands, not the data",
                                  "give the data file the commands read (.sav)"};
constexpr ForeignKind kSasCatalog{"a SAS format catalog (.sas7bcat), which holds value labels, not the data",
                                  "give the SAS data set (.sas7bdat)"};
constexpr ForeignKind kWordDocument{"a word-processor document",
                                    "copy the table into a spreadsheet and save it as .xlsx or .csv"};
constexpr ForeignKind kPdf{"a PDF document",
                           "give the data as a spreadsheet (.xlsx, .ods) or delimited text"};
constexpr ForeignKind kZip{"a ZIP archive that holds no spreadsheet",
                           "unpack it and give the data file inside"};
constexpr ForeignKind kCompoundFile{"an Office document that is not an Excel 97-2003 workbook",
                                    "save the data as .xlsx or .csv"};
constexpr ForeignKind kBinary{"not a text file, and of no format that is read",
                              "save the data in one of those formats"};

std::string LowerExtension(const std::string& path) {
  std::string extension = std::filesystem::path(path).extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return extension;
}

// R's serialized data, uncompressed: a saved workspace ("RDX3\n") or one
// object in the binary or ASCII form ("X\n" or "A\n" and a format version 2
// or 3).
bool IsRData(std::string_view start) {
  for (const std::string_view magic : {"RDX2\n", "RDX3\n", "RDA2\n", "RDA3\n", "RDB2\n", "RDB3\n"}) {
    if (start.starts_with(magic)) return true;
  }
  return start.starts_with(std::string_view("X\n\0\0\0", 5)) || start.starts_with("A\n2\n") ||
         start.starts_with("A\n3\n");
}

std::optional<ForeignKind> KindOfName(const std::string& path) {
  const std::string extension = LowerExtension(path);
  if (extension == ".rds" || extension == ".rdata" || extension == ".rda") return kRData;
  if (extension == ".spv") return kSpssOutput;
  if (extension == ".sps") return kSpssSyntax;
  if (extension == ".sas7bcat") return kSasCatalog;
  if (extension == ".docx" || extension == ".doc" || extension == ".odt" || extension == ".rtf")
    return kWordDocument;
  if (extension == ".pdf") return kPdf;
  return std::nullopt;
}

std::optional<ForeignKind> KindOfContent(std::string_view start) {
  if (IsRData(start)) return kRData;
  if (start.starts_with("%PDF-")) return kPdf;
  if (start.starts_with("{\\rtf")) return kWordDocument;
  if (start.starts_with("PK\x03\x04") || start.starts_with("PK\x05\x06")) return kZip;
  if (start.starts_with("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) return kCompoundFile;
  // Compressed text is inflated and looked at again; UTF-16 text is the
  // text reader's to refuse with its own way on.
  const bool utf16 = start.starts_with("\xFF\xFE") || start.starts_with("\xFE\xFF");
  if (!utf16 && !IsGzip(start) && start.find('\0') != std::string_view::npos) return kBinary;
  return std::nullopt;
}

}  // namespace

std::string FormatsRead() {
  return "delimited text (.csv, .tsv, .txt, also gzip-compressed as .csv.gz), "
         "Excel workbooks (.xlsx, .xlsm), OpenDocument spreadsheets (.ods), "
         "SPSS (.sav, .zsav, .por), Stata (.dta) and SAS (.sas7bdat, .xpt) data files";
}

std::optional<std::string> ForeignFileRefusal(const std::string& path, std::string_view firstBytes) {
  std::optional<ForeignKind> kind = KindOfName(path);
  if (!kind) kind = KindOfContent(firstBytes);
  if (!kind) return std::nullopt;
  return "'" + path + "' is " + std::string(kind->what) +
         ", which Velmora Analysis does not read (it reads " + FormatsRead() +
         "): " + std::string(kind->wayOn);
}

}  // namespace velmora::input
