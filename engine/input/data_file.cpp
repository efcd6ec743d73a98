/*
 * Picks a reader for a data file: a statistical-package reader when the file's first bytes or its
 * name point to one, otherwise the text-table reader. It passes on the size, row, column and cell
 * limits held in DataFileOptions. LimitMemory fills the cell limit in those options from a memory
 * budget, so it has to run before ReadDataFile for that budget to apply.
 */
#include "engine/input/data_file.h"

#include "engine/analysis/input_error.h"
#include "engine/input/file_pieces.h"
#include "engine/input/statistical_file.h"
#include "engine/number_forms.h"

namespace velmora::input {

void LimitMemory(DataFileOptions& options, std::uint64_t mostMemoryBytes, std::string_view howToRaise) {
  constexpr std::uint64_t kMegabyte = std::uint64_t{1} << 20;
  // Integer division rounds the cell count down, so a budget smaller than one cell allows none.
  options.text.mostCells = static_cast<std::size_t>(mostMemoryBytes / kBytesPerCell);
  // Megabytes are rounded down here: 1,500,000,000 bytes reads as "1,430 MB".
  options.text.cellLimit = std::to_string(kBytesPerCell) + " bytes each within the memory limit of " +
                           WithThousands(mostMemoryBytes / kMegabyte) + " MB; " + std::string(howToRaise);
}

ColumnTable ReadDataFile(const std::string& path, const DataFileOptions& options) {
  InputFile file(path, options.mostBytes, options.howToRaise);
  // Either sign is enough, so a statistical file with an unusual name is still recognised.
  if (RecogniseStatisticalFile(file.Start(kRecognitionBytes)) || StatisticalFormatOfName(path)) {
    StatisticalLimits limits;
    limits.mostBytes = options.mostBytes;
    limits.howToRaise = options.howToRaise;
    limits.mostRows = kMostRows;
    limits.mostColumns = kMostColumns;
    limits.mostCells = options.text.mostCells;
    limits.cellLimit = options.text.cellLimit;
    ColumnTable table = ReadStatisticalFile(path, limits);  // its refusals name the file
    // Only this path refuses an empty table here.
    if (table.rows == 0) throw analysis::InputError("'" + path + "': it holds no cases (rows of data)");
    return table;
  }
  try {
    return ReadTextTableFile(file, options.text);
  } catch (const analysis::InputError& error) {
    throw analysis::InputError("'" + path + "': " + error.what());
  }
}

}  // namespace velmora::input
