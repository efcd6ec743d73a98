// Fuzz target: the reader of SPSS, Stata and SAS data files.
//
// The input is a file's content. Its format is the one its first bytes show;
// when they show none, the first byte chooses one, so that any bytes reach
// every format's parser. Small limits keep each run's memory low. The reader
// must either refuse the content with an InputError or give a table whose
// columns all hold one value per row, within the limits, with only text
// columns and NaN (missing) in place of values that are not finite.

#include <cstdint>
#include <string>
#include <string_view>

#include "analysis/input/statistical_file.h"
#include "fuzz/table_checks.h"

namespace {

using velmora::input::StatisticalFormat;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view content(reinterpret_cast<const char*>(data), size);
  constexpr int kFormats = 6;
  const StatisticalFormat format = velmora::input::RecogniseStatisticalFile(content).value_or(
      static_cast<StatisticalFormat>(size > 0 ? data[0] % kFormats : 0));
  velmora::input::StatisticalLimits limits;
  limits.mostRows = 10'000;
  limits.mostColumns = 1'000;
  limits.mostCells = 1'000'000;
  CheckReading(content, limits.mostRows, limits.mostColumns, limits.mostCells,
               [&] { return velmora::input::ReadStatisticalData(content, format, limits); });
  return 0;
}
