// Fuzz target: the reader of legacy .xls workbooks (through FreeXL).
//
// The input is the file's content, written to a file of this process's own
// (the library reads files only) and read as the first sheet with a header
// row, within the limits of every spreadsheet target. Every refusal must be an InputError with a reason; a
// table read must keep within the limits with a value per row in every column.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

#include "analysis/input/spreadsheet_file.h"
#include "fuzz/table_checks.h"

namespace {

// One file per process, so that parallel fuzzing jobs do not share it.
const std::string& ScratchPath() {
  static const std::string path = [] {
    std::random_device random;
    return (std::filesystem::temp_directory_path() /
            ("velmora_fuzz_xls_" + std::to_string(random()) + ".xls"))
        .string();
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  {
    std::ofstream file(ScratchPath(), std::ios::binary | std::ios::trunc);
    file.write(input.data(), static_cast<std::streamsize>(input.size()));
    if (!file) return 0;
  }
  const velmora::input::SheetOptions options = FuzzSheetOptions(0);
  CheckSheetReading(input, options, [&] {
    return velmora::input::ReadSpreadsheetFile(ScratchPath(), velmora::input::SpreadsheetFormat::Xls,
                                               options);
  });
  return 0;
}
