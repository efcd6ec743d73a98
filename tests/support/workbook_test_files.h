/*
 * Builds ZIP archives entirely in memory and the XML parts of .xlsx and .ods workbooks to put in
 * them. XlsxFrame writes the package and workbook parts that link sheet numbers to worksheet
 * parts. Xlsx adds one worksheet part per sheet under those same numbers and zips the result. Ods
 * zips a hand-built content part behind the mimetype entry. Every builder returns an empty string,
 * never a partial archive, when libzip fails.
 */
#pragma once

#include <zip.h>

#include <string>
#include <utility>
#include <vector>

// Small workbooks written in memory with libzip's writer, their XML by hand:
// the fixtures of the spreadsheet reader's tests and the seeds and frames of
// its fuzz target.

namespace workbook_test_files {

using Parts = std::vector<std::pair<std::string, std::string>>;  // name, content

// A ZIP archive of the parts, deflated (the "mimetype" stored, as the
// OpenDocument format asks). Empty when the writer fails.
inline std::string ZipOf(const Parts& parts) {
  zip_error_t error;
  zip_error_init(&error);
  // The archive is written into this growable memory source, which starts empty.
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  if (buffer == nullptr) return {};
  // The extra reference keeps the buffer alive after zip_close, which would otherwise free it
  // together with the archive, so the written bytes can still be read back below.
  zip_source_keep(buffer);
  zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
  if (archive == nullptr) {
    zip_source_free(buffer);
    return {};
  }
  for (const auto& [name, content] : parts) {
    // With freep 0, libzip neither copies nor frees `content`. It reads the bytes from `parts`
    // when zip_close writes the archive, so `parts` must stay unchanged until then.
    zip_source_t* part = zip_source_buffer(archive, content.data(), content.size(), 0);
    // ZIP_FL_OVERWRITE makes a repeated name replace the earlier entry instead of failing the add.
    const zip_int64_t index =
        part != nullptr ? zip_file_add(archive, name.c_str(), part, ZIP_FL_OVERWRITE) : -1;
    // A failed add leaves the part source with the caller, so it is freed here. The archive is
    // dropped unwritten, and the extra buffer reference is released.
    if (index < 0) {
      if (part != nullptr) zip_source_free(part);
      zip_discard(archive);
      zip_source_free(buffer);
      return {};
    }
    // The method is chosen per entry by index, so only an entry named exactly "mimetype" is left
    // uncompressed.
    zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                             name == "mimetype" ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
  }
  // zip_close writes every entry into the buffer. On failure the archive is still open and must be
  // discarded.
  if (zip_close(archive) != 0) {
    zip_discard(archive);
    zip_source_free(buffer);
    return {};
  }
  std::string bytes;
  zip_stat_t stat;
  // The buffer now holds the whole archive. Its size comes from stat, and one read copies it out.
  // If the open, the stat or the read falls short, the result is empty.
  if (zip_source_open(buffer) == 0) {
    if (zip_source_stat(buffer, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE) != 0) {
      bytes.resize(static_cast<std::size_t>(stat.size));
      const zip_int64_t read = zip_source_read(buffer, bytes.data(), stat.size);
      if (read != static_cast<zip_int64_t>(stat.size)) bytes.clear();
    }
    zip_source_close(buffer);
  }
  // This drops the reference taken by zip_source_keep, the last one left.
  zip_source_free(buffer);
  return bytes;
}

// The SpreadsheetML main namespace, shared by the workbook, shared-strings, styles and worksheet
// parts.
inline const char* const kMainNamespace = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

// The parts of a workbook beside its sheets: the content types, the package
// and workbook relationships, the workbook with the sheets of these names
// (worksheets/sheet1.xml, ...), the shared strings and the styles. Without
// shared strings or styles those parts are left out.
inline Parts XlsxFrame(const std::vector<std::string>& sheetNames, const std::string& sharedStrings,
                       const std::string& styles, const std::string& workbookProperties = {}) {
  const std::string relationship = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  std::string sheets;
  std::string relationships;
  for (std::size_t i = 0; i < sheetNames.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    sheets.append("<sheet name=\"").append(sheetNames[i]).append("\" sheetId=\"").append(n);
    sheets.append("\" r:id=\"rId").append(n).append("\"/>");
    relationships.append("<Relationship Id=\"rId").append(n).append("\" Type=\"").append(relationship);
    relationships.append("/worksheet\" Target=\"worksheets/sheet").append(n).append(".xml\"/>");
  }
  // workbookProperties goes verbatim before <sheets>, so a caller can add elements there. Left
  // empty, it adds nothing.
  Parts parts = {
      {"[Content_Types].xml",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
       "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default Extension=\"xml\" "
       "ContentType=\"application/xml\"/></Types>"},
      {"_rels/.rels",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
       "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
       "Type=\"" +
           relationship + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
      {"xl/workbook.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook xmlns=\"" +
                              std::string(kMainNamespace) + "\" xmlns:r=\"" + relationship + "\">" +
                              workbookProperties + "<sheets>" + sheets + "</sheets></workbook>"},
  };
  // The fixed ids rS and rT cannot clash with the numbered rId sheet relationships.
  if (!sharedStrings.empty()) {
    relationships +=
        "<Relationship Id=\"rS\" Type=\"" + relationship + "/sharedStrings\" Target=\"sharedStrings.xml\"/>";
    parts.push_back({"xl/sharedStrings.xml", "<?xml version=\"1.0\"?><sst xmlns=\"" +
                                                 std::string(kMainNamespace) + "\">" + sharedStrings +
                                                 "</sst>"});
  }
  if (!styles.empty()) {
    relationships +=
        "<Relationship Id=\"rT\" Type=\"" + relationship + "/styles\" Target=\"/xl/styles.xml\"/>";
    parts.push_back({"xl/styles.xml", "<?xml version=\"1.0\"?><styleSheet xmlns=\"" +
                                          std::string(kMainNamespace) + "\">" + styles + "</styleSheet>"});
  }
  // The workbook relationships part comes last because the shared-strings and styles branches
  // above may still append to `relationships`.
  parts.push_back({"xl/_rels/workbook.xml.rels",
                   "<?xml version=\"1.0\"?><Relationships "
                   "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" +
                       relationships + "</Relationships>"});
  return parts;
}

// A worksheet part of these <row> elements.
inline std::string Worksheet(const std::string& rows) {
  // The rows go verbatim inside <sheetData>, so an empty string gives a sheet with no rows.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet xmlns=\"" + std::string(kMainNamespace) +
         "\"><sheetData>" + rows + "</sheetData></worksheet>";
}

// An .xlsx of one sheet per element of `sheets` (name, its <row> elements).
inline std::string Xlsx(const std::vector<std::pair<std::string, std::string>>& sheets,
                        const std::string& sharedStrings = {}, const std::string& styles = {},
                        const std::string& workbookProperties = {}) {
  // The names are split off for XlsxFrame. The row strings are then paired with sheet numbers
  // counted from 1, matching the numbering XlsxFrame gave the relationships.
  std::vector<std::string> names;
  names.reserve(sheets.size());
  for (const auto& sheet : sheets) names.push_back(sheet.first);
  Parts parts = XlsxFrame(names, sharedStrings, styles, workbookProperties);
  for (std::size_t i = 0; i < sheets.size(); ++i) {
    parts.push_back({"xl/worksheets/sheet" + std::to_string(i + 1) + ".xml", Worksheet(sheets[i].second)});
  }
  return ZipOf(parts);
}

// The content part of an OpenDocument spreadsheet with these tables (name,
// its <table:table-row> elements).
inline std::string OdsContent(const std::vector<std::pair<std::string, std::string>>& tables) {
  // Each table's name and rows are inserted as given, without escaping. The text and calcext
  // namespaces are declared, so rows may use those prefixes.
  std::string body;
  for (const auto& [name, rows] : tables)
    body.append("<table:table table:name=\"")
        .append(name)
        .append("\">")
        .append(rows)
        .append("</table:table>");
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content "
         "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
         "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
         "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
         "xmlns:calcext=\"urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0\" "
         "office:version=\"1.3\"><office:body><office:spreadsheet>" +
         body + "</office:spreadsheet></office:body></office:document-content>";
}

inline std::string Ods(const std::vector<std::pair<std::string, std::string>>& tables) {
  // The mimetype entry is listed first and, through ZipOf, stored uncompressed.
  return ZipOf(
      {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}, {"content.xml", OdsContent(tables)}});
}

}  // namespace workbook_test_files
