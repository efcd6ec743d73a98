/*
 * Declares the compare options that say how --data or --correlation is read and turns their text
 * into reader settings: dialect, file and memory limits, missing-value rules and correlation type.
 * DataSourceOf gathers them into one analysis::DataSource. Each reader throws a UsageError that
 * names the option and the text given. DataSourceOf calls them in a fixed order, so an error in
 * --columns is reported before one in --delimiter. Limits given in megabytes become bytes through
 * a left shift of 20.
 */
#include "cli/options/data_options.h"

#include "analysis/base/numbers.h"
#include "analysis/input/file_pieces.h"
#include "cli/options/option_values.h"

namespace velmora::cli {
namespace {

// The highest values accepted for --max-file-mb and --max-memory-mb. Shifted by 20 bits, they stay
// far inside a 64-bit count.
constexpr std::int64_t kMostFileMegabytesAllowed = 1'000'000;
constexpr std::int64_t kMostMemoryMegabytesAllowed = 1'000'000;

}  // namespace

// Each entry is name, value word, required, help and, for --missing-code alone, repeatable. An
// empty value word makes --no-header a flag.
std::vector<OptionSpec> DataOptions() {
  return {
      {"no-header", "", false,
       "--data: the first row holds data, not names; the columns are named V1, V2, ..."},
      {"sheet", "NAME|N", false,
       "--data: the sheet of a spreadsheet to read, by its name or its position from 1 (default: the first)"},
      {"delimiter", "comma|semicolon|tab|pipe", false,
       "the cell delimiter of --data or --correlation (default: detected from the first lines and stated)"},
      {"decimal", "point|comma", false,
       "the decimal mark (default: detected; a comma only when the delimiter is not a comma)"},
      {"columns", "LIST", false,
       "--data: analyse only these columns: names or positions from 1, separated by commas, ranges\n"
       "      in file order such as A1-O5 or 3-27"},
      {"exclude", "LIST", false, "--data: leave these columns out (same form as --columns)"},
      {"missing", "listwise|pairwise", false,
       "--data: how to treat missing values (empty, NA, NaN, '.', '?' and --missing-code): listwise\n"
       "      analyses the complete rows; pairwise takes each correlation from the rows complete for its\n"
       "      pair and gives the simulation the smallest such count. Without it missing values are refused"},
      {"missing-code", "V", false,
       "--data: a value that marks a missing cell, such as -99; give it once per code", true},
      {"correlation-type", "pearson|polychoric|tetrachoric|auto", false,
       "--data: the correlations analysed (default pearson). polychoric suits ordinal items such as Likert\n"
       "      scales (at most 20 categories), tetrachoric yes/no items; both are estimated by maximum "
       "likelihood\n"
       "      on the bivariate normal with each item's thresholds from its proportions. auto takes "
       "tetrachoric\n"
       "      when every column holds two values, polychoric when every one holds at most 10 whole numbers,\n"
       "      pearson otherwise, and says why"},
      {"max-file-mb", "MB", false, "the largest input file read, in megabytes (default 1,024)"},
      {"max-memory-mb", "MB", false,
       "--data: the most memory its numbers may take, in megabytes (default 2,048): 24 bytes a cell (the\n"
       "      number read, the copy analysed and room to grow), checked before they are stored"},
  };
}

std::vector<std::string> DataOnlyOptions() {
  // Every name here is an entry of DataOptions. --delimiter, --decimal and --max-file-mb are
  // absent, as their help does not tie them to --data.
  return {"no-header", "sheet",        "columns",          "exclude",
          "missing",   "missing-code", "correlation-type", "max-memory-mb"};
}

input::DialectChoice DialectOption(const ParsedOptions& options) {
  input::DialectChoice choice;
  if (options.values.contains("delimiter")) {
    const std::string& name = options.value("delimiter");
    // Each delimiter is accepted either by its word or as the character itself, such as "," or a
    // literal tab.
    if (name == "comma" || name == ",") {
      choice.delimiter = ',';
    } else if (name == "semicolon" || name == ";") {
      choice.delimiter = ';';
    } else if (name == "tab" || name == "\t") {
      choice.delimiter = '\t';
    } else if (name == "pipe" || name == "|") {
      choice.delimiter = '|';
    } else {
      throw UsageError("--delimiter must be comma, semicolon, tab or pipe (got '" + name + "')");
    }
  }
  if (options.values.contains("decimal")) {
    const std::string& name = options.value("decimal");
    if (name != "point" && name != "comma" && name != "." && name != ",") {
      throw UsageError("--decimal must be point or comma (got '" + name + "')");
    }
    // Only "comma" and "," set the decimal comma; "point" and "." clear it.
    choice.decimalComma = name == "comma" || name == ",";
  }
  // Checked only after both options are read, so the clash is reported whichever of them came
  // first on the line.
  if (choice.delimiter == ',' && choice.decimalComma == true) {
    throw UsageError(
        "--delimiter comma and --decimal comma cannot go together: a comma cannot both separate "
        "the cells and mark the decimals (a file with decimal commas has its cells separated by "
        "semicolons, tabs or pipes)");
  }
  return choice;
}

std::uint64_t MostFileBytes(const ParsedOptions& options) {
  const std::uint64_t megabytes = options.values.contains("max-file-mb")
                                      ? static_cast<std::uint64_t>(WholeNumberOption(
                                            options, "max-file-mb", 1, kMostFileMegabytesAllowed))
                                      : input::kDefaultMostFileMegabytes;
  // Converts megabytes to bytes: 1,024 gives 1,073,741,824, and the largest allowed, 1,000,000,
  // gives 1,048,576,000,000.
  return megabytes << 20;
}

input::DataFileOptions DataFileOptionsOf(const ParsedOptions& options) {
  input::DataFileOptions file;
  file.text.dialect = DialectOption(options);
  // The first row is taken as names unless --no-header is given.
  file.text.header = !options.flag("no-header");
  if (options.values.contains("sheet")) file.sheet = options.value("sheet");
  // Every --missing-code text, numeric or not, is handed to the reader as a marker.
  // MissingCodeNumbers keeps only the numeric ones.
  file.text.missingMarkers = options.all("missing-code");
  file.mostBytes = MostFileBytes(options);
  file.howToRaise = kHowToRaiseFileLimit;
  const std::uint64_t memory = options.values.contains("max-memory-mb")
                                   ? static_cast<std::uint64_t>(WholeNumberOption(
                                         options, "max-memory-mb", 1, kMostMemoryMegabytesAllowed))
                                   : input::kDefaultMostMemoryMegabytes;
  // The memory limit is passed in bytes, together with the hint that goes with a refusal.
  input::LimitMemory(file, memory << 20, "allow more with --max-memory-mb N if the memory is there");
  return file;
}

input::MissingRule MissingRuleOption(const ParsedOptions& options) {
  if (!options.values.contains("missing")) return input::MissingRule::None;
  const std::string& rule = options.value("missing");
  if (rule == "listwise") return input::MissingRule::Listwise;
  if (rule == "pairwise") return input::MissingRule::Pairwise;
  throw UsageError("--missing must be listwise or pairwise (got '" + rule + "')");
}

std::vector<double> MissingCodeNumbers(const ParsedOptions& options) {
  std::vector<double> numbers;
  for (const std::string& code : options.all("missing-code")) {
    double value = 0.0;
    // An empty code is refused. A code that is not a strict number is simply left out of this
    // list.
    if (code.empty()) throw UsageError("--missing-code needs a value such as -99");
    if (analysis::ParseStrictNumber(code, value)) numbers.push_back(value);
  }
  return numbers;
}

analysis::CorrelationChoice CorrelationTypeOption(const ParsedOptions& options) {
  using How = analysis::CorrelationChoice::How;
  // An absent option gives Pearson marked Default, which keeps it apart from a Pearson given by
  // name (How::Given).
  if (!options.values.contains("correlation-type")) return {How::Default, analysis::CorrelationType::Pearson};
  const std::string& name = options.value("correlation-type");
  for (const auto type : {analysis::CorrelationType::Pearson, analysis::CorrelationType::Polychoric,
                          analysis::CorrelationType::Tetrachoric}) {
    // The accepted spellings are exactly the names that CorrelationTypeName gives.
    if (name == analysis::CorrelationTypeName(type)) return {How::Given, type};
  }
  if (name == "auto") return {How::Automatic, analysis::CorrelationType::Pearson};
  throw UsageError("--correlation-type must be pearson, polychoric, tetrachoric or auto (got '" + name +
                   "')");
}

analysis::DataSource DataSourceOf(const ParsedOptions& options) {
  analysis::DataSource source;
  // Precondition: --data was given, because value() does not check.
  source.path = options.value("data");
  // An empty list (a script's variable that came out empty) would otherwise read as no list: every column.
  if (options.values.contains("columns")) {
    source.columns = options.value("columns");
    if (source.columns.empty()) {
      throw UsageError(
          "--columns is empty: name the columns to analyse, or leave it out to analyse them all");
    }
  }
  if (options.values.contains("exclude")) source.exclude = options.value("exclude");
  source.missing = MissingRuleOption(options);
  source.missingCodes = MissingCodeNumbers(options);
  source.correlation = CorrelationTypeOption(options);
  // Read last, so the dialect and the limits are checked after the column and missing-value
  // options.
  source.file = DataFileOptionsOf(options);
  return source;
}

}  // namespace velmora::cli
