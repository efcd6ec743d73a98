// Fuzz target: the correlation-matrix reader (full matrices and triangles,
// with and without names, in every dialect).
//
// The first byte chooses a forced delimiter (bits 0-2: none, comma,
// semicolon, tab, pipe) and decimal mark (bits 3-4: none, point, comma); the
// rest is the file. Every refusal must be an InputError; a matrix read must
// be square, finite, symmetric when read from a triangle, with as many
// names as variables or none.

#include <cmath>
#include <cstdint>
#include <string_view>

#include "analysis/base/input_error.h"
#include "analysis/input/correlation_file.h"
#include "fuzz/report_form.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const unsigned options = data[0];
  constexpr char kDelimiters[] = {0, ',', ';', '\t', '|', 0, 0, 0};
  velmora::input::DialectChoice dialect;
  if (kDelimiters[options & 7] != 0) dialect.delimiter = kDelimiters[options & 7];
  if (((options >> 3) & 3) == 1) dialect.decimalComma = false;
  if (((options >> 3) & 3) == 2) dialect.decimalComma = true;
  velmora::input::CorrelationFile file;
  try {
    file = velmora::input::ReadCorrelationMatrix(input.substr(1), dialect);
  } catch (const velmora::analysis::InputError&) {
    return 0;
  }
  const int v = file.matrix.size;
  if (v < 1 || file.matrix.values.size() != static_cast<std::size_t>(v) * static_cast<std::size_t>(v)) {
    FailOnFault("a matrix that is not square", input);
  }
  if (!file.names.empty() && file.names.size() != static_cast<std::size_t>(v))
    FailOnFault("names for other variables", input);
  const bool triangle = file.source.find("triangle") != std::string::npos;
  for (int i = 0; i < v; ++i) {
    for (int j = 0; j < v; ++j) {
      if (!std::isfinite(file.matrix(i, j))) FailOnFault("an entry that is not finite", input);
      if (triangle && file.matrix(i, j) != file.matrix(j, i)) FailOnFault("a triangle not mirrored", input);
    }
  }
  return 0;
}
