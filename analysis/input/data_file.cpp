/*
 * Chooses the reader for a data file from its first bytes and its name, and makes each refusal
 * name the file. The checks run in a fixed order: a spreadsheet is recognised first only so that a
 * sheet chosen for any other file can be refused. Statistical files come next, then spreadsheets,
 * then known foreign kinds, which are refused, then gzip, and finally plain delimited text.
 * LimitMemory turns a memory limit in bytes into the cell count that the readers are bounded by.
 */
#include "analysis/input/data_file.h"

#include <optional>

#include "analysis/base/input_error.h"
#include "analysis/input/file_pieces.h"
#include "analysis/input/foreign_file.h"
#include "analysis/input/gzip_text.h"
#include "analysis/input/spreadsheet_file.h"
#include "analysis/input/statistical_file.h"
#include "engine/number_forms.h"

namespace velmora::input {
namespace {

// Spreadsheets take the header and missing-marker settings of the text options, along with the
// same size, row, column and cell limits as the other readers.
SheetOptions SheetOptionsOf(const DataFileOptions& options) {
  SheetOptions sheet;
  sheet.sheet = options.sheet;
  sheet.header = options.text.header;
  sheet.missingMarkers = options.text.missingMarkers;
  sheet.limits.mostEntryBytes = options.mostBytes;
  sheet.limits.howToRaise = options.howToRaise;
  sheet.limits.mostRows = kMostRows;
  sheet.limits.mostColumns = kMostColumns;
  sheet.limits.mostCells = options.text.mostCells;
  return sheet;
}

std::string NamingTheFile(const std::string& path, const analysis::InputError& refusal) {
  return "'" + path + "': " + refusal.what();
}

// A gzip-compressed text table, inflated within the file-size limit.
// Refusals name the file.
ColumnTable ReadCompressedTextTable(InputFile& file, const DataFileOptions& options) {
  const std::string& path = file.path();
  std::string text;
  try {
    text = InflateGzipFile(file, options.mostBytes, options.howToRaise);
  } catch (const analysis::InputError& refusal) {
    throw analysis::InputError(NamingTheFile(path, refusal));
  }
  if (auto refusal = ForeignFileRefusal(path, std::string_view(text).substr(0, kRecognitionBytes))) {
    throw analysis::InputError(*refusal);
  }
  try {
    ColumnTable table = ReadTextTable(text, options.text);
    table.source = "gzip-compressed " + table.source;
    return table;
  } catch (const analysis::InputError& refusal) {
    throw analysis::InputError(NamingTheFile(path, refusal));
  }
}

}  // namespace

// For example, 2048 MB is 2147483648 bytes, which divided by 24 allows 89478485 cells. The
// megabytes shown in the message are rounded down by integer division.
void LimitMemory(DataFileOptions& options, std::uint64_t mostMemoryBytes, std::string_view howToRaise) {
  constexpr std::uint64_t kMegabyte = std::uint64_t{1} << 20;
  options.text.mostCells = static_cast<std::size_t>(mostMemoryBytes / kBytesPerCell);
  options.text.cellLimit = std::to_string(kBytesPerCell) + " bytes each within the memory limit of " +
                           WithThousands(mostMemoryBytes / kMegabyte) + " MB; " + std::string(howToRaise);
}

ColumnTable ReadDataFile(const std::string& path, const DataFileOptions& options) {
  InputFile file(path, options.mostBytes, options.howToRaise);
  const std::string start = file.Start(kRecognitionBytes);
  const std::optional<SpreadsheetFormat> spreadsheet = RecogniseSpreadsheetFile(path, start);
  // Spreadsheet recognition is done before the statistical check only so this refusal can be made.
  if (!spreadsheet && !options.sheet.empty()) {
    // A sheet chosen for another kind of file is a mistake to point out.
    throw analysis::InputError("a sheet ('" + options.sheet + "') was chosen, but '" + path +
                               "' is not a spreadsheet");
  }
  // Either the content or the extension is enough to choose the statistical reader.
  if (RecogniseStatisticalFile(start) || StatisticalFormatOfName(path)) {
    StatisticalLimits limits;
    limits.mostBytes = options.mostBytes;
    limits.howToRaise = options.howToRaise;
    limits.mostRows = kMostRows;
    limits.mostColumns = kMostColumns;
    limits.mostCells = options.text.mostCells;
    limits.cellLimit = options.text.cellLimit;
    ColumnTable table = ReadStatisticalFile(path, limits);  // its refusals name the file
    // An empty statistical file is refused here. The other readers leave that decision to their
    // own code.
    if (table.rows == 0) throw analysis::InputError("'" + path + "': it holds no cases (rows of data)");
    return table;
  }
  if (spreadsheet) return ReadSpreadsheetFile(path, *spreadsheet, SheetOptionsOf(options));  // names the file
  if (auto refusal = ForeignFileRefusal(path, start)) throw analysis::InputError(*refusal);
  if (IsGzip(start)) return ReadCompressedTextTable(file, options);
  try {
    return ReadTextTableFile(file, options.text);
  } catch (const analysis::InputError& refusal) {
    throw analysis::InputError(NamingTheFile(path, refusal));
  }
}

}  // namespace velmora::input
