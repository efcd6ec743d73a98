/*
 * Drives a ReadStat parse and gathers its callbacks into a ColumnTable. ParseWithReadStat
 * registers C handlers that share one Reading through the context pointer. OnMetadata checks the
 * declared counts, OnVariable appends one Column per variable in index order, and OnValue places
 * each number in its column, growing it as cases arrive. A handler that sets Reading::refusal
 * makes ReadStat abort, and that refusal is thrown ahead of the library's error. The I/O handlers
 * route ReadStat's input through a ByteSource, and at the end every column is padded to the
 * longest.
 */
#include "analysis/input/statistical_parse.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>

#include "analysis/base/input_error.h"
#include "analysis/input/statistical_dates.h"
#include "analysis/input/statistical_values.h"
#include "engine/number_forms.h"

namespace velmora::input {
namespace {

using analysis::InputError;

// What the handlers build and why they stopped.
struct Reading {
  // Held by reference, so the limits must outlive the parse.
  const StatisticalLimits& limits;
  StatisticalFormat format;
  ColumnTable table;
  std::int64_t declaredRows = -1;  // -1: the file does not say (portable and transport files)
  std::string refusal;             // the reason the handlers stopped the parse
  std::string libraryMessage;      // the last message ReadStat gave
};

// The first room taken for a column's values, in cases.
constexpr std::size_t kFirstCapacity = 1024;

std::string TooMany(std::size_t count, std::string_view what, std::size_t most) {
  return "it has " + WithThousands(count) + " " + std::string(what) + "; at most " + WithThousands(most) +
         " can be read";
}

// Says "more than" because the parse's row limit stops counting one past the most allowed.
std::string TooManyCases(std::size_t most) {
  return "it has more than " + WithThousands(most) + " cases (subjects); at most " + WithThousands(most) +
         " can be read";
}

// Runs a handler's work, turning a refusal or an exhausted memory into
// ReadStat's abort (exceptions must not cross its C code).
template <typename Work>
int Handled(Reading& reading, Work work) {
  // Only memory exhaustion is caught; refusals arrive through reading.refusal, not as exceptions.
  try {
    work();
  } catch (const std::bad_alloc&) {
    reading.refusal = "there is not enough memory to hold its values";
  } catch (const std::length_error&) {
    reading.refusal = "there is not enough memory to hold its values";
  }
  // Once set, a refusal makes every later handler call abort too.
  return reading.refusal.empty() ? READSTAT_HANDLER_OK : READSTAT_HANDLER_ABORT;
}

void CheckCells(Reading& reading, std::uint64_t rows, std::uint64_t columns) {
  // Dividing instead of multiplying keeps the test free of overflow: with mostCells at 250,000,000
  // and 300 columns, more than 833,333 cases are refused. With no columns there are no values to
  // check.
  if (columns != 0 && rows > reading.limits.mostCells / columns) {
    reading.refusal = "its " + WithThousands(rows) + " cases of " + WithThousands(columns) +
                      " variables are " + WithThousands(rows * columns) + " values; at most " +
                      WithThousands(reading.limits.mostCells) + " can be held" +
                      (reading.limits.cellLimit.empty() ? "" : " (" + reading.limits.cellLimit + ")");
  }
}

int OnMetadata(readstat_metadata_t* metadata, void* context) {
  auto& reading = *static_cast<Reading*>(context);
  return Handled(reading, [&] {
    const std::int64_t rows = readstat_get_row_count(metadata);
    const std::int64_t columns = readstat_get_var_count(metadata);
    // A count of zero or less, as for a file that does not give one, skips its check.
    if (rows > 0 && static_cast<std::uint64_t>(rows) > reading.limits.mostRows) {
      // The count is cut at the parse's row limit, one past ours.
      reading.refusal = TooManyCases(reading.limits.mostRows);
    } else if (columns > 0 && static_cast<std::uint64_t>(columns) > reading.limits.mostColumns) {
      reading.refusal = TooMany(static_cast<std::size_t>(columns), "variables", reading.limits.mostColumns);
    } else if (rows > 0 && columns > 0) {
      CheckCells(reading, static_cast<std::uint64_t>(rows), static_cast<std::uint64_t>(columns));
    }
    if (!reading.refusal.empty()) return;
    reading.declaredRows = rows >= 0 ? rows : -1;
    // Only the column list is reserved; values are never reserved from a declared case count.
    if (columns > 0) reading.table.columns.reserve(static_cast<std::size_t>(columns));
  });
}

int OnVariable(int index, readstat_variable_t* variable, const char* /*valueLabels*/, void* context) {
  auto& reading = *static_cast<Reading*>(context);
  return Handled(reading, [&] {
    std::vector<Column>& columns = reading.table.columns;
    // Variables must arrive as indexes 0, 1, 2 and so on, so that an index is its column's place;
    // a gap or a repeat is refused.
    if (index < 0 || static_cast<std::size_t>(index) != columns.size()) {
      reading.refusal = "it is damaged: its variables are out of order";
      return;
    }
    // Also guards files whose metadata gave no variable count.
    if (columns.size() == reading.limits.mostColumns) {
      reading.refusal = "it has more than " + WithThousands(reading.limits.mostColumns) +
                        " variables; at most " + WithThousands(reading.limits.mostColumns) + " can be read";
      return;
    }
    // With no declared case count the check sees zero rows and passes; OnValue checks again as
    // cases arrive.
    const std::size_t rows = reading.declaredRows > 0 ? static_cast<std::size_t>(reading.declaredRows) : 0;
    CheckCells(reading, rows, columns.size() + 1);
    if (!reading.refusal.empty()) return;
    Column column;
    const char* name = readstat_variable_get_name(variable);
    column.name = name != nullptr ? name : "";
    // Text columns get no format, are never dates, and keep only missing values.
    column.text = readstat_variable_get_type_class(variable) == READSTAT_TYPE_CLASS_STRING;
    if (!column.text) {
      const char* format = readstat_variable_get_format(variable);
      column.format = format != nullptr ? format : "";
      const FormatTiming timing = TimingOfFormat(reading.format, column.format);
      // A clock format counts as a date as well; `clock` marks the difference.
      column.date = timing != FormatTiming::Number;
      column.clock = timing == FormatTiming::Clock;
    }
    // The columns grow with the values read, never to the declared case
    // count alone: a damaged file of a few bytes may declare a million cases.
    columns.push_back(std::move(column));
  });
}

int OnValue(int row, readstat_variable_t* variable, readstat_value_t value, void* context) {
  auto& reading = *static_cast<Reading*>(context);
  return Handled(reading, [&] {
    std::vector<Column>& columns = reading.table.columns;
    const int index = readstat_variable_get_index(variable);
    if (row < 0 || index < 0 || static_cast<std::size_t>(index) >= columns.size()) {
      reading.refusal = "it is damaged: a value lies outside its cases and variables";
      return;
    }
    const auto at = static_cast<std::size_t>(row);
    // Rows count from zero, so row mostRows is the first one past the limit.
    if (at >= reading.limits.mostRows) {
      reading.refusal = TooManyCases(reading.limits.mostRows);
      return;
    }
    Column& column = columns[static_cast<std::size_t>(index)];
    // A value may land beyond the column's current end; the gap is filled with kMissing.
    if (at >= column.values.size()) {
      CheckCells(reading, at + 1, columns.size());
      if (!reading.refusal.empty()) return;
      if (at >= column.values.capacity()) {
        // Grown geometrically as vectors are, but never beyond the cases the
        // cell limit allows, so that the room taken stays within it too.
        const std::size_t most = reading.limits.mostCells / columns.size();
        // Capacity grows from 0 to 1,024, then 2,048, 4,096 and so on, capped at mostCells /
        // columns, which is 833,333 cases for 300 columns. columns is not empty here, since index
        // passed the bounds check.
        column.values.reserve(std::min(std::max(2 * column.values.capacity(), kFirstCapacity), most));
      }
      column.values.resize(at + 1, kMissing);
    }
    // Text variables keep the missing entry the resize gave them.
    if (column.text) return;
    const double number = NumberOf(value, variable);
    if (readstat_value_is_missing(value, variable)) NoteMissingMarker(column, value, variable);
    // Case and variable are reported counting from one: row 0 of index 2 reads as case 1 of
    // variable 3.
    if (std::isinf(number)) {
      reading.refusal = "case " + WithThousands(at + 1) + " of variable " + std::to_string(index + 1) +
                        " ('" + column.name + "') holds an infinite number";
      return;
    }
    column.values[at] = number;
  });
}

void OnError(const char* message, void* context) {
  std::string& last = static_cast<Reading*>(context)->libraryMessage;
  // Keeps only the latest message, with trailing line breaks, spaces and periods removed so it can
  // sit inside parentheses.
  last = message != nullptr ? message : "";
  while (!last.empty() && (last.back() == '\n' || last.back() == ' ' || last.back() == '.')) last.pop_back();
}

// ReadStat's input goes through these: the parse's path is not used, the
// source is the I/O context.
int OpenSource(const char* /*path*/, void* source) {
  // Opening rewinds the source to its start and reports a failed seek as -1.
  return static_cast<ByteSource*>(source)->SeekTo(0) == 0 ? 0 : -1;
}
int CloseSource(void* /*source*/) {
  // The source belongs to the caller, so closing does nothing.
  return 0;
}
readstat_off_t SeekSource(readstat_off_t offset, readstat_io_flags_t whence, void* source) {
  return static_cast<readstat_off_t>(static_cast<ByteSource*>(source)->Seek(offset, whence));
}
ssize_t ReadSource(void* buffer, std::size_t bytes, void* source) {
  return static_cast<ssize_t>(static_cast<ByteSource*>(source)->Read(static_cast<char*>(buffer), bytes));
}
readstat_error_t UpdateSource(long /*size*/, readstat_progress_handler /*progress*/, void* /*user*/,
                              void* /*source*/) {
  // Progress is not reported; every call is accepted.
  return READSTAT_OK;
}

readstat_error_t Parse(readstat_parser_t* parser, StatisticalFormat format, Reading& reading) {
  switch (format) {
    case StatisticalFormat::SpssSystem:
    case StatisticalFormat::SpssCompressedSystem:
      // Both SPSS system formats go to the same parser; the path is empty because OpenSource
      // ignores it.
      return readstat_parse_sav(parser, "", &reading);
    case StatisticalFormat::SpssPortable:
      return readstat_parse_por(parser, "", &reading);
    case StatisticalFormat::Stata:
      return readstat_parse_dta(parser, "", &reading);
    case StatisticalFormat::Sas:
      return readstat_parse_sas7bdat(parser, "", &reading);
    case StatisticalFormat::SasTransport:
      return readstat_parse_xport(parser, "", &reading);
  }
  // Reached only for a value outside the enumerators.
  return READSTAT_ERROR_PARSE;
}

}  // namespace

ColumnTable ParseWithReadStat(ByteSource& source, StatisticalFormat format, const StatisticalLimits& limits) {
  Reading reading{limits, format, {}, -1, {}, {}};
  struct ParserDeleter {
    void operator()(readstat_parser_t* parser) const { readstat_parser_free(parser); }
  };
  // The deleter frees the parser on every exit, including the throws below.
  const std::unique_ptr<readstat_parser_t, ParserDeleter> parser(readstat_parser_init());
  if (!parser) throw std::bad_alloc();
  readstat_set_metadata_handler(parser.get(), OnMetadata);
  readstat_set_variable_handler(parser.get(), OnVariable);
  readstat_set_value_handler(parser.get(), OnValue);
  readstat_set_error_handler(parser.get(), OnError);
  readstat_set_open_handler(parser.get(), OpenSource);
  readstat_set_close_handler(parser.get(), CloseSource);
  readstat_set_seek_handler(parser.get(), SeekSource);
  readstat_set_read_handler(parser.get(), ReadSource);
  readstat_set_update_handler(parser.get(), UpdateSource);
  // The source must stay alive until Parse returns; the handlers reach it only through this
  // pointer.
  readstat_set_io_ctx(parser.get(), &source);
  // One case past the limit is enough to refuse the file.
  readstat_set_row_limit(parser.get(), static_cast<long>(limits.mostRows) + 1);
  const readstat_error_t error = Parse(parser.get(), format, reading);
  const std::string name(StatisticalFormatName(format));
  // A handler's refusal takes priority over the error code its abort makes the parse return.
  if (!reading.refusal.empty()) throw InputError(reading.refusal);
  if (error != READSTAT_OK) {
    std::string message = "reading it as " + name + " failed: " + readstat_error_message(error);
    // Its own words add a detail at times; those on a failed read only
    // repeat the reason with a meaningless errno.
    const std::string& detail = reading.libraryMessage;
    // For example: "reading it as Stata data file (.dta) failed: ..." followed by the library's
    // last message in parentheses.
    if (!detail.empty() && detail.find("errno") == std::string::npos) message += " (" + detail + ")";
    throw InputError(message);
  }
  ColumnTable table = std::move(reading.table);
  // A column only reaches the row of its last value, so the table takes the longest column's
  // length and pads the shorter ones with kMissing.
  for (const Column& column : table.columns) table.rows = std::max(table.rows, column.values.size());
  for (Column& column : table.columns) column.values.resize(table.rows, kMissing);
  table.source = name + "; the values it declares missing are missing";
  table.ownMissingMarkers = true;
  return table;
}

}  // namespace velmora::input
