// Fuzz target: the text-table reader in every dialect, then the column
// choice and both missing-value rules on what it read.
//
// The first byte chooses the options: a forced delimiter (bits 0-2: none,
// comma, semicolon, tab, pipe), a forced decimal mark (bits 3-4: none,
// point, comma) and no header row (bit 5); the rest is the file. The same
// text fed to the record scanner whole and in two pieces (split where the
// second byte says) must give the same cells. Every refusal must be an
// InputError; a table read must have a name and a value per row in every
// column; the correlation matrix, when there is one, must be finite with
// ones on its diagonal.

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "analysis/base/input_error.h"
#include "analysis/input/column_choice.h"
#include "analysis/input/missing_values.h"
#include "analysis/input/ordinal_correlation.h"
#include "analysis/input/text_table.h"
#include "fuzz/report_form.h"

namespace {

using namespace velmora::input;
using velmora::analysis::CorrelationType;

class Transcript : public RecordHandler {
 public:
  std::string text;
  void Cell(std::string_view cell, CellPlace place) override {
    text.append(cell).append("@" + std::to_string(place.line) + ":" + std::to_string(place.column) + "|");
  }
  void EndRecord(std::size_t line, std::size_t cells) override {
    text += "/" + std::to_string(line) + "x" + std::to_string(cells) + "\n";
  }
};

std::string Scanned(std::string_view text, char delimiter, std::size_t split) {
  Transcript transcript;
  RecordScanner scanner(delimiter, transcript);
  try {
    scanner.Feed(text.substr(0, split));
    scanner.Feed(text.substr(split));
    scanner.Finish();
  } catch (const velmora::analysis::InputError& error) {
    transcript.text += std::string("refused: ") + error.what();
  }
  return transcript.text;
}

void CheckAnalysis(const ColumnTable& table, std::string_view input) {
  const ColumnChoice choice = ChooseColumns(table, "", "");
  for (const LikelyCode& likely : LikelyMissingCodes(table, choice)) {
    if (likely.count == 0 || !(likely.lowest < likely.highest))
      FailOnFault("a likely code without evidence", input);
  }
  if (choice.analysed.size() < 2 || choice.analysed.size() > 40) return;
  // Pearson always; the ordinal types as auto would choose them, and
  // polychoric on whatever the columns hold (refused beyond 20 categories).
  const CorrelationType automatic = AutoCorrelationType(table, choice).type;
  for (const CorrelationType type : {CorrelationType::Pearson, automatic, CorrelationType::Polychoric}) {
    for (const MissingRule rule : {MissingRule::Listwise, MissingRule::Pairwise}) {
      try {
        const DataCorrelation result = CorrelationOfColumns(table, choice, rule, type);
        const int v = result.correlation.size;
        for (int i = 0; i < v; ++i) {
          if (std::abs(result.correlation(i, i) - 1.0) > 1e-12) FailOnFault("diagonal entry not 1", input);
          for (int j = 0; j < v; ++j) {
            const double r = result.correlation(i, j);
            if (!std::isfinite(r) || std::abs(r) > 1.0 + 1e-12)
              FailOnFault("correlation not in [-1, 1]", input);
            if (r != result.correlation(j, i)) FailOnFault("correlation matrix not symmetric", input);
          }
        }
      } catch (const velmora::analysis::InputError&) {
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const unsigned options = data[0];
  const std::string_view text = input.substr(2);
  constexpr char kDelimiters[] = {0, ',', ';', '\t', '|', 0, 0, 0};
  TextTableOptions read;
  if (kDelimiters[options & 7] != 0) read.dialect.delimiter = kDelimiters[options & 7];
  if (((options >> 3) & 3) == 1) read.dialect.decimalComma = false;
  if (((options >> 3) & 3) == 2) read.dialect.decimalComma = true;
  read.header = (options & 32) == 0;
  read.missingMarkers = {"-99"};
  read.mostCells = 100'000;

  const char delimiter = read.dialect.delimiter.value_or(',');
  if (Scanned(text, delimiter, data[1] % (text.size() + 1)) != Scanned(text, delimiter, text.size())) {
    FailOnFault("the cells depend on where the text was cut", input);
  }
  ColumnTable table;
  try {
    table = ReadTextTable(text, read);
  } catch (const velmora::analysis::InputError&) {
    return 0;
  }
  for (const Column& column : table.columns) {
    if (column.values.size() != table.rows) FailOnFault("a column of the wrong length", input);
    if (column.text && column.firstText.empty())
      FailOnFault("a text column without its first text cell", input);
  }
  if (table.source.empty()) FailOnFault("no description of the dialect", input);
  try {
    CheckAnalysis(table, input);
  } catch (const velmora::analysis::InputError&) {
  }
  return 0;
}
