// Fuzz target: gzip-compressed text tables.
//
// The input is the compressed file. It must inflate within the limit or be
// refused with an InputError and a reason; what it inflates to is read as a
// text table, which must keep within its limits with a value per row in
// every column.

#include <cstdint>
#include <string>
#include <string_view>

#include "analysis/input/gzip_text.h"
#include "analysis/input/text_table.h"
#include "fuzz/report_form.h"
#include "fuzz/table_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  constexpr std::uint64_t kMostBytes = 1 << 20;
  velmora::input::TextTableOptions options;
  options.mostCells = 100'000;
  CheckReading(input, velmora::input::kMostRows, velmora::input::kMostColumns, options.mostCells, [&] {
    const std::string text = velmora::input::InflateGzip(input, kMostBytes, "");
    if (text.size() > kMostBytes) FailOnFault("more bytes inflated than the limit", input);
    return velmora::input::ReadTextTable(text, options);
  });
  return 0;
}
