// Fuzz target: the reader of OpenDocument spreadsheets (.ods).
//
// The first byte chooses the options: no header row (bit 0), the second
// sheet (bit 1). When the rest starts like a ZIP archive it is the file
// itself; otherwise it is the XML of its content part, packed into an
// archive here, so that the fuzzer reaches the XML past the archive's
// checksums. Every refusal must be an InputError with a reason; a table
// read must keep within the limits with a value per row in every column.

#include <cstdint>
#include <string>
#include <string_view>

#include "analysis/input/spreadsheet_file.h"
#include "fuzz/table_checks.h"
#include "tests/support/workbook_test_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string_view rest = input.substr(1);
  const std::string file =
      rest.starts_with("PK")
          ? std::string(rest)
          : workbook_test_files::ZipOf({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                                        {"content.xml", std::string(rest)}});
  const velmora::input::SheetOptions options = FuzzSheetOptions(data[0]);
  CheckSheetReading(input, options, [&] {
    return velmora::input::ReadSpreadsheetData(file, velmora::input::SpreadsheetFormat::Ods, options);
  });
  return 0;
}
