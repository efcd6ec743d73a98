#include "engine/input/data_file.h"

#include "engine/analysis/input_error.h"
#include "engine/input/file_pieces.h"
#include "engine/input/statistical_file.h"

namespace velmora::input {

ColumnTable ReadDataFile(const std::string& path, const DataFileOptions& options) {
  const std::uint64_t size = CheckedFileSize(path, options.mostBytes, options.howToRaise);
  if (RecogniseStatisticalFile(ReadStart(path, kRecognitionBytes)) || StatisticalFormatOfName(path)) {
    StatisticalLimits limits;
    limits.mostBytes = options.mostBytes;
    limits.howToRaise = options.howToRaise;
    limits.mostRows = kMostRows;
    limits.mostColumns = kMostColumns;
    limits.mostCells = options.text.mostCells;
    return ReadStatisticalFile(path, limits);  // its refusals name the file
  }
  try {
    return ReadTextTableFile(path, size, options.text);
  } catch (const analysis::InputError& error) {
    throw analysis::InputError("'" + path + "': " + error.what());
  }
}

}  // namespace velmora::input
