// Fuzz target: the reader of SPSS, Stata and SAS data files.
//
// The input is a file's content. Its format is the one its first bytes show;
// when they show none, the first byte chooses one, so that any bytes reach
// every format's parser. Small limits keep each run's memory low. The reader
// must either refuse the content with an InputError or give a table whose
// columns all hold one value per row, within the limits, with only text
// columns and NaN (missing) in place of values that are not finite.

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/analysis/input_error.h"
#include "engine/input/statistical_file.h"
#include "fuzz/report_form.h"

namespace {

using velmora::input::StatisticalFormat;

std::string TableFault(const velmora::input::ColumnTable& table, const velmora::input::StatisticalLimits& limits) {
  if (table.rows > limits.mostRows) return "more rows than the limit";
  if (table.columns.size() > limits.mostColumns) return "more columns than the limit";
  if (table.rows * table.columns.size() > limits.mostCells) return "more cells than the limit";
  if (table.source.empty()) return "no source";
  for (const velmora::input::Column& column : table.columns) {
    if (column.values.size() != table.rows) return "a column of another length than the rows";
    for (const double value : column.values) {
      if (std::isinf(value)) return "an infinite value";
      if (column.text && !std::isnan(value)) return "a number in a text column";
    }
  }
  return {};
}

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
  try {
    FailOnFault(TableFault(velmora::input::ReadStatisticalData(content, format, limits), limits), content);
  } catch (const velmora::analysis::InputError& refusal) {
    if (std::string_view(refusal.what()).empty()) FailOnFault("a refusal without a reason", content);
  }
  return 0;
}
