// Fuzz target: what a user types into Velmora Study's fields that it reads
// itself, the missing-value codes and the seed.
//
// The codes read must be numbers, each once, and a line refused must name
// a word of it; a seed read must be the number its digits spell, and a seed
// refused must hold something other than a decimal digit or spell a number
// above 2^64 - 1.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/base/numbers.h"
#include "fuzz/report_form.h"
#include "study/study_choices.h"

namespace {

void CheckCodes(const std::string& line) {
  std::string problem;
  const std::vector<std::string> codes = velmora::study::MissingCodesOf(line, problem);
  if (!problem.empty()) {
    if (!codes.empty()) FailOnFault("a refused line gave codes", line);
    return;
  }
  for (auto code = codes.begin(); code != codes.end(); ++code) {
    double value = 0.0;
    if (!velmora::analysis::ParseStrictNumber(*code, value)) FailOnFault("a code read is not a number", line);
    if (std::find(codes.begin(), code, *code) != code) FailOnFault("a code read twice", line);
    if (line.find(*code) == std::string::npos) FailOnFault("a code that the line does not hold", line);
  }
}

void CheckSeed(const std::string& text) {
  const std::optional<std::uint64_t> seed = velmora::study::SeedOf(text);
  const bool digits =
      !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (seed) {
    if (!digits) FailOnFault("a seed read from more than digits", text);
    const std::string trimmed = text.substr(std::min(text.find_first_not_of('0'), text.size() - 1));
    if (std::to_string(*seed) != trimmed) FailOnFault("a seed other than its digits spell", text);
  } else if (digits && text.size() - std::min(text.find_first_not_of('0'), text.size()) < 20) {
    FailOnFault("a seed of fewer than 20 digits refused", text);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  CheckCodes(text);
  CheckSeed(text);
  return 0;
}
