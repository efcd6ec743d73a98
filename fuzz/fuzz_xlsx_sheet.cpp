// Fuzz target: the reader of .xlsx workbooks.
//
// The first byte chooses the options: no header row (bit 0), the second
// sheet (bit 1). When the rest starts like a ZIP archive it is the workbook
// itself; otherwise it holds, separated by NUL bytes, the XML of the first
// worksheet, the inside of the shared strings, the inside of the styles and
// the second worksheet, packed into a workbook here, so that the fuzzer
// reaches the XML past the archive's checksums. Every refusal must be an
// InputError with a reason; a table read must keep within the limits with a
// value per row in every column.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/input/spreadsheet_file.h"
#include "fuzz/table_checks.h"
#include "tests/support/workbook_test_files.h"

namespace {

std::vector<std::string> Pieces(std::string_view rest, std::size_t count) {
  std::vector<std::string> pieces;
  while (pieces.size() + 1 < count) {
    const std::size_t end = rest.find('\0');
    if (end == std::string_view::npos) break;
    pieces.emplace_back(rest.substr(0, end));
    rest.remove_prefix(end + 1);
  }
  pieces.emplace_back(rest);
  pieces.resize(count);
  return pieces;
}

std::string Workbook(std::string_view rest) {
  if (rest.starts_with("PK")) return std::string(rest);
  const std::vector<std::string> pieces = Pieces(rest, 4);
  workbook_test_files::Parts parts = workbook_test_files::XlsxFrame({"One", "Two"}, pieces[1], pieces[2]);
  parts.push_back({"xl/worksheets/sheet1.xml", pieces[0]});
  parts.push_back({"xl/worksheets/sheet2.xml", pieces[3]});
  return workbook_test_files::ZipOf(parts);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string workbook = Workbook(input.substr(1));
  const velmora::input::SheetOptions options = FuzzSheetOptions(data[0]);
  CheckSheetReading(input, options, [&] {
    return velmora::input::ReadSpreadsheetData(workbook, velmora::input::SpreadsheetFormat::Xlsx, options);
  });
  return 0;
}
