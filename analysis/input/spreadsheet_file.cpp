/*
 * Works out which spreadsheet format a file holds and hands it to whichever reader this build was
 * compiled with. Archive formats go through ReadArchive to the OpenDocument or Office Open XML
 * readers. The Excel 97-2003 format goes to the FreeXL reader, which works from a path only.
 * Recognition trusts the content first and the extension second. Both Read functions call
 * CanReadSpreadsheet before anything else, and ReadSpreadsheetFile puts the path and the format's
 * name in front of every InputError that leaves it.
 */
#include "analysis/input/spreadsheet_file.h"

#include <algorithm>
#include <filesystem>

#include "analysis/base/input_error.h"

#if defined(VELMORA_HAVE_ZIP_XML)
#include "analysis/input/workbook_readers.h"
#endif
#if defined(VELMORA_HAVE_FREEXL)
#include "analysis/input/xls_sheet.h"
#endif

namespace velmora::input {
namespace {

using analysis::InputError;

std::optional<SpreadsheetFormat> FormatOfName(const std::string& path) {
  std::string extension = std::filesystem::path(path).extension().string();
  // Only ASCII letters are lowered, so ".XLSX" and ".Xlsx" both match while other bytes pass
  // unchanged.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  if (extension == ".xlsx" || extension == ".xlsm") return SpreadsheetFormat::Xlsx;
  if (extension == ".ods") return SpreadsheetFormat::Ods;
  if (extension == ".xls") return SpreadsheetFormat::Xls;
  return std::nullopt;
}

// Throws on both branches: one explanation for Excel 97-2003, and for the archive formats a
// message naming the libraries the build lacks.
[[noreturn]] void RefuseFormat(SpreadsheetFormat format) {
  if (format == SpreadsheetFormat::Xls) {
    throw InputError(
        "this build of Velmora Analysis does not read Excel 97-2003 workbooks; open it in your spreadsheet "
        "program and save it as an Excel workbook (.xlsx) or as delimited text (.csv)");
  }
  const std::string library = "libzip and expat";
  throw InputError("this build of Velmora Analysis cannot read the format " +
                   std::string(SpreadsheetFormatName(format)) + " (it was built without " + library +
                   "); save the sheet as delimited text (.csv)");
}

#if defined(VELMORA_HAVE_ZIP_XML)
ColumnTable ReadArchive(const ZipArchive& archive, SpreadsheetFormat format, const SheetOptions& options) {
  if (format == SpreadsheetFormat::Ods) {
    // The content must agree with the format asked for; an archive holding the other kind is
    // refused rather than read as that kind.
    if (!HoldsOdsSpreadsheet(archive)) throw InputError("it holds no OpenDocument spreadsheet");
    return ReadOdsSheet(archive, options);
  }
  if (!HoldsXlsxWorkbook(archive)) throw InputError("it holds no Excel workbook");
  return ReadXlsxSheet(archive, options);
}
#endif

}  // namespace

std::string_view SpreadsheetFormatName(SpreadsheetFormat format) {
  switch (format) {
    case SpreadsheetFormat::Xlsx:
      return "Excel workbook (.xlsx)";
    case SpreadsheetFormat::Ods:
      return "OpenDocument spreadsheet (.ods)";
    case SpreadsheetFormat::Xls:
      return "Excel 97-2003 workbook (.xls)";
  }
  // Reached only for a value outside the enumerators.
  return "spreadsheet";
}

bool CanReadSpreadsheet(SpreadsheetFormat format) {
#if defined(VELMORA_HAVE_FREEXL)
  if (format == SpreadsheetFormat::Xls) return true;
#endif
#if defined(VELMORA_HAVE_ZIP_XML)
  if (format != SpreadsheetFormat::Xls) return true;
#endif
  // The cast keeps `format` counted as used when neither reader is compiled in.
  static_cast<void>(format);
  return false;
}

std::optional<SpreadsheetFormat> RecogniseSpreadsheetFile(const std::string& path,
                                                          std::string_view firstBytes) {
#if defined(VELMORA_HAVE_ZIP_XML)
  // A file that starts with this signature is opened and looked into; OpenDocument is tried before
  // Office Open XML.
  if (firstBytes.starts_with("PK\x03\x04")) {
    try {
      const ZipArchive archive = ZipArchive::OfFile(path);
      if (HoldsOdsSpreadsheet(archive)) return SpreadsheetFormat::Ods;
      if (HoldsXlsxWorkbook(archive)) return SpreadsheetFormat::Xlsx;
    } catch (const InputError&) {
      // A damaged archive: its extension may still say what it should be.
    }
    // Also reached when the archive opens but holds neither, so the extension decides.
    return FormatOfName(path);
  }
#endif
  const std::optional<SpreadsheetFormat> named = FormatOfName(path);
  // An Office compound file is read as a workbook only when so named, as
  // Word and other documents share the container; and a ".xls" that is not
  // one is often text written by a web page, read as such.
  if (named == SpreadsheetFormat::Xls && !firstBytes.starts_with("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) {
    return std::nullopt;
  }
  return named;
}

ColumnTable ReadSpreadsheetData(std::string_view content, SpreadsheetFormat format,
                                const SheetOptions& options) {
  if (!CanReadSpreadsheet(format)) RefuseFormat(format);
#if defined(VELMORA_HAVE_ZIP_XML)
  if (format != SpreadsheetFormat::Xls) return ReadArchive(ZipArchive::OfMemory(content), format, options);
#endif
  static_cast<void>(content);
  static_cast<void>(options);
  // Reached for Excel 97-2003 when FreeXL is built in, because that reader takes a path, not bytes
  // in memory.
  throw InputError("an Excel 97-2003 workbook is read from a file only");
}

ColumnTable ReadSpreadsheetFile(const std::string& path, SpreadsheetFormat format,
                                const SheetOptions& options) {
  try {
    if (!CanReadSpreadsheet(format)) RefuseFormat(format);
#if defined(VELMORA_HAVE_FREEXL)
    if (format == SpreadsheetFormat::Xls) return ReadXlsSheet(path, options);
#endif
#if defined(VELMORA_HAVE_ZIP_XML)
    if (format != SpreadsheetFormat::Xls) return ReadArchive(ZipArchive::OfFile(path), format, options);
#endif
    static_cast<void>(options);
    // Ends the remaining paths in a throw, so the function never runs off its end without a value.
    RefuseFormat(format);
  } catch (const InputError& refusal) {
    // For example: "'a.xlsx' (Excel workbook (.xlsx)): it holds no Excel workbook".
    throw InputError("'" + path + "' (" + std::string(SpreadsheetFormatName(format)) +
                     "): " + refusal.what());
  }
}

}  // namespace velmora::input
