#include "analysis/input/statistical_file.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <limits>
#include <new>
#include <system_error>

#include "analysis/base/input_error.h"
#include "analysis/base/quoted.h"
#include "analysis/input/file_pieces.h"
#include "analysis/input/statistical_dates.h"
#include "engine/number_forms.h"

#if defined(VELMORA_HAVE_READSTAT)
#include <readstat.h>
#endif

namespace velmora::input {
namespace {

using analysis::InputError;
using analysis::Quoted;

// The 32 bytes every SAS7BDAT file starts with.
constexpr std::array<unsigned char, 32> kSasMagic = {
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xc2, 0xea, 0x81, 0x60,
    0xb3, 0x14, 0x11, 0xcf, 0xbd, 0x92, 0x08, 0x00, 0x09, 0xc7, 0x31, 0x8c, 0x18, 0x1f, 0x10, 0x11};

// Stata formats 102-115 start with the version byte, the byte order (1 high
// byte first, 2 low byte first), the file type 1 and an unused 0.
bool IsOldStataHeader(std::string_view start) {
  if (start.size() < 4) return false;
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(start[i]); };
  return byte(0) >= 102 && byte(0) <= 115 && (byte(1) == 1 || byte(1) == 2) && byte(2) == 1 && byte(3) == 0;
}

bool StartsWithSasMagic(std::string_view start) {
  return start.size() >= kSasMagic.size() &&
         std::equal(kSasMagic.begin(), kSasMagic.end(), start.begin(),
                    [](unsigned char magic, char c) { return magic == static_cast<unsigned char>(c); });
}

// A portable file starts with 200 bytes of title and a 256-byte character
// table, then its tag; its 80-byte lines may end in line breaks, which are no
// part of the content. The tag anywhere else (a column named so in a text
// table) shows nothing.
bool HasPortableTag(std::string_view start) {
  constexpr std::size_t kTagPlace = 456;
  constexpr std::string_view kTag = "SPSSPORT";
  std::string content;
  for (const char c : start) {
    if (c != '\r' && c != '\n') content += c;
    if (content.size() == kTagPlace + kTag.size()) break;
  }
  return content.size() == kTagPlace + kTag.size() && content.ends_with(kTag);
}

}  // namespace

std::string_view StatisticalFormatName(StatisticalFormat format) {
  switch (format) {
    case StatisticalFormat::SpssSystem:
      return "SPSS system file (.sav)";
    case StatisticalFormat::SpssCompressedSystem:
      return "SPSS compressed system file (.zsav)";
    case StatisticalFormat::SpssPortable:
      return "SPSS portable file (.por)";
    case StatisticalFormat::Stata:
      return "Stata data file (.dta)";
    case StatisticalFormat::Sas:
      return "SAS data set (.sas7bdat)";
    case StatisticalFormat::SasTransport:
      return "SAS transport file (.xpt)";
  }
  return "statistical file";
}

std::optional<StatisticalFormat> RecogniseStatisticalFile(std::string_view firstBytes) {
  const std::string_view start = firstBytes.substr(0, kRecognitionBytes);
  if (start.starts_with("$FL2")) return StatisticalFormat::SpssSystem;
  if (start.starts_with("$FL3")) return StatisticalFormat::SpssCompressedSystem;
  if (start.starts_with("<stata_dta>") || IsOldStataHeader(start)) return StatisticalFormat::Stata;
  if (StartsWithSasMagic(start)) return StatisticalFormat::Sas;
  if (start.starts_with("HEADER RECORD*******LIBRARY HEADER RECORD!!!!!!!") ||
      start.starts_with("HEADER RECORD*******LIBV8   HEADER RECORD!!!!!!!")) {
    return StatisticalFormat::SasTransport;
  }
  if (HasPortableTag(start)) return StatisticalFormat::SpssPortable;
  return std::nullopt;
}

std::optional<StatisticalFormat> StatisticalFormatOfName(const std::filesystem::path& name) {
  std::string extension = name.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  if (extension == ".sav") return StatisticalFormat::SpssSystem;
  if (extension == ".zsav") return StatisticalFormat::SpssCompressedSystem;
  if (extension == ".por") return StatisticalFormat::SpssPortable;
  if (extension == ".dta") return StatisticalFormat::Stata;
  if (extension == ".sas7bdat") return StatisticalFormat::Sas;
  if (extension == ".xpt") return StatisticalFormat::SasTransport;
  return std::nullopt;
}

#if defined(VELMORA_HAVE_READSTAT)

namespace {

// Where ReadStat's reads and seeks go: the file's content in memory, or the
// file itself, never beyond the size checked before.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual std::int64_t size() const = 0;
  // The new position, or -1 when it lies outside the content.
  virtual std::int64_t SeekTo(std::int64_t position) = 0;
  virtual std::int64_t position() const = 0;
  // The bytes read (0 at the end), or -1.
  virtual std::int64_t Read(char* buffer, std::size_t bytes) = 0;

  std::int64_t Seek(std::int64_t offset, readstat_io_flags_t whence) {
    const std::int64_t base = whence == READSTAT_SEEK_SET   ? 0
                              : whence == READSTAT_SEEK_CUR ? position()
                                                            : size();
    const std::int64_t target = base + offset;
    return target < 0 || target > size() ? -1 : SeekTo(target);
  }
};

class MemorySource : public ByteSource {
 public:
  explicit MemorySource(std::string_view content) : content_(content) {}
  std::int64_t size() const override { return static_cast<std::int64_t>(content_.size()); }
  std::int64_t SeekTo(std::int64_t position) override { return position_ = position; }
  std::int64_t position() const override { return position_; }
  std::int64_t Read(char* buffer, std::size_t bytes) override {
    const std::size_t count = std::min(bytes, content_.size() - static_cast<std::size_t>(position_));
    std::copy_n(content_.data() + position_, count, buffer);
    position_ += static_cast<std::int64_t>(count);
    return static_cast<std::int64_t>(count);
  }

 private:
  std::string_view content_;
  std::int64_t position_ = 0;
};

class FileSource : public ByteSource {
 public:
  explicit FileSource(InputFile& file) : file_(file) {}
  std::int64_t size() const override { return static_cast<std::int64_t>(file_.size()); }
  std::int64_t SeekTo(std::int64_t position) override {
    if (!file_.Seek(static_cast<std::uint64_t>(position))) return -1;
    return position_ = position;
  }
  std::int64_t position() const override { return position_; }
  std::int64_t Read(char* buffer, std::size_t bytes) override {
    const auto count = static_cast<std::size_t>(
        std::min<std::int64_t>(static_cast<std::int64_t>(bytes), size() - position_));
    try {
      const std::size_t got = file_.Read(buffer, count);
      position_ += static_cast<std::int64_t>(got);
      return static_cast<std::int64_t>(got);
    } catch (const InputError&) {
      return -1;  // no exception may cross ReadStat's C code
    }
  }

 private:
  InputFile& file_;
  std::int64_t position_ = 0;
};

// What the handlers build and why they stopped.
struct Reading {
  const StatisticalLimits& limits;
  StatisticalFormat format;
  ColumnTable table;
  std::int64_t declaredRows = -1;  // -1: the file does not say (portable and transport files)
  std::string refusal;             // the reason the handlers stopped the parse
  std::string libraryMessage;      // the last message ReadStat gave
};

constexpr double kMissing = std::numeric_limits<double>::quiet_NaN();
constexpr std::size_t kFirstCapacity = 1024;

std::string TooMany(std::size_t count, std::string_view what, std::size_t most) {
  return "it has " + WithThousands(count) + " " + std::string(what) + "; at most " + WithThousands(most) +
         " can be read";
}

std::string TooManyCases(std::size_t most) {
  return "it has more than " + WithThousands(most) + " cases (subjects); at most " + WithThousands(most) +
         " can be read";
}

// Runs a handler's work, turning a refusal or an exhausted memory into
// ReadStat's abort (exceptions must not cross its C code).
template <typename Work>
int Handled(Reading& reading, Work work) {
  try {
    work();
  } catch (const std::bad_alloc&) {
    reading.refusal = "there is not enough memory to hold its values";
  } catch (const std::length_error&) {
    reading.refusal = "there is not enough memory to hold its values";
  }
  return reading.refusal.empty() ? READSTAT_HANDLER_OK : READSTAT_HANDLER_ABORT;
}

void CheckCells(Reading& reading, std::uint64_t rows, std::uint64_t columns) {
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
    if (columns > 0) reading.table.columns.reserve(static_cast<std::size_t>(columns));
  });
}

int OnVariable(int index, readstat_variable_t* variable, const char* /*valueLabels*/, void* context) {
  auto& reading = *static_cast<Reading*>(context);
  return Handled(reading, [&] {
    std::vector<Column>& columns = reading.table.columns;
    if (index < 0 || static_cast<std::size_t>(index) != columns.size()) {
      reading.refusal = "it is damaged: its variables are out of order";
      return;
    }
    if (columns.size() == reading.limits.mostColumns) {
      reading.refusal = "it has more than " + WithThousands(reading.limits.mostColumns) +
                        " variables; at most " + WithThousands(reading.limits.mostColumns) + " can be read";
      return;
    }
    const std::size_t rows = reading.declaredRows > 0 ? static_cast<std::size_t>(reading.declaredRows) : 0;
    CheckCells(reading, rows, columns.size() + 1);
    if (!reading.refusal.empty()) return;
    Column column;
    const char* name = readstat_variable_get_name(variable);
    column.name = name != nullptr ? name : "";
    column.text = readstat_variable_get_type_class(variable) == READSTAT_TYPE_CLASS_STRING;
    if (!column.text) {
      const char* format = readstat_variable_get_format(variable);
      column.format = format != nullptr ? format : "";
      const FormatTiming timing = TimingOfFormat(reading.format, column.format);
      column.date = timing != FormatTiming::Number;
      column.clock = timing == FormatTiming::Clock;
    }
    // The columns grow with the values read, never to the declared case
    // count alone: a damaged file of a few bytes may declare a million cases.
    columns.push_back(std::move(column));
  });
}

// A column keeps this many distinct markers at most: every tag of Stata and
// SAS, system-missing and the ranges a variable may declare fit.
constexpr std::size_t kMostMarkers = 64;

// How the file marked a missing value: system-missing, a tag (".a"), or a
// value or range the variable declares missing.
std::string MissingMarker(readstat_value_t value, readstat_variable_t* variable) {
  if (readstat_value_is_system_missing(value)) return "system-missing";
  if (readstat_value_is_tagged_missing(value)) return std::string(".") + readstat_value_tag(value);
  const double number = readstat_double_value(value);
  const int ranges = readstat_variable_get_missing_ranges_count(variable);
  for (int i = 0; i < ranges; ++i) {
    const double low = readstat_double_value(readstat_variable_get_missing_range_lo(variable, i));
    const double high = readstat_double_value(readstat_variable_get_missing_range_hi(variable, i));
    if (number >= low && number <= high && low != high) {
      return "declared " + ShortestText(low) + " to " + ShortestText(high);
    }
  }
  return "declared " + ShortestText(number);
}

void NoteMissingMarker(Column& column, readstat_value_t value, readstat_variable_t* variable) {
  if (column.missingMarkers.size() >= kMostMarkers) return;
  std::string marker = MissingMarker(value, variable);
  auto& markers = column.missingMarkers;
  if (std::find(markers.begin(), markers.end(), marker) == markers.end())
    markers.push_back(std::move(marker));
}

// A value as a double; NaN when the file declares it missing in any way.
double NumberOf(readstat_value_t value, readstat_variable_t* variable) {
  if (readstat_value_is_missing(value, variable)) return kMissing;
  switch (readstat_value_type(value)) {
    case READSTAT_TYPE_INT8:
      return readstat_int8_value(value);
    case READSTAT_TYPE_INT16:
      return readstat_int16_value(value);
    case READSTAT_TYPE_INT32:
      return readstat_int32_value(value);
    case READSTAT_TYPE_FLOAT:
      return readstat_float_value(value);
    case READSTAT_TYPE_DOUBLE:
      return readstat_double_value(value);
    default:
      return kMissing;
  }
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
    if (at >= reading.limits.mostRows) {
      reading.refusal = TooManyCases(reading.limits.mostRows);
      return;
    }
    Column& column = columns[static_cast<std::size_t>(index)];
    if (at >= column.values.size()) {
      CheckCells(reading, at + 1, columns.size());
      if (!reading.refusal.empty()) return;
      if (at >= column.values.capacity()) {
        // Grown geometrically as vectors are, but never beyond the cases the
        // cell limit allows, so that the room taken stays within it too.
        const std::size_t most = reading.limits.mostCells / columns.size();
        column.values.reserve(std::min(std::max(2 * column.values.capacity(), kFirstCapacity), most));
      }
      column.values.resize(at + 1, kMissing);
    }
    if (column.text) return;
    const double number = NumberOf(value, variable);
    if (readstat_value_is_missing(value, variable)) NoteMissingMarker(column, value, variable);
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
  last = message != nullptr ? message : "";
  while (!last.empty() && (last.back() == '\n' || last.back() == ' ' || last.back() == '.')) last.pop_back();
}

// ReadStat's input goes through these: the parse's path is not used, the
// source is the I/O context.
int OpenSource(const char* /*path*/, void* source) {
  return static_cast<ByteSource*>(source)->SeekTo(0) == 0 ? 0 : -1;
}
int CloseSource(void* /*source*/) {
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
  return READSTAT_OK;
}

readstat_error_t Parse(readstat_parser_t* parser, StatisticalFormat format, Reading& reading) {
  switch (format) {
    case StatisticalFormat::SpssSystem:
    case StatisticalFormat::SpssCompressedSystem:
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
  return READSTAT_ERROR_PARSE;
}

ColumnTable ReadFrom(ByteSource& source, StatisticalFormat format, const StatisticalLimits& limits) {
  Reading reading{limits, format, {}, -1, {}, {}};
  struct ParserDeleter {
    void operator()(readstat_parser_t* parser) const { readstat_parser_free(parser); }
  };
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
  readstat_set_io_ctx(parser.get(), &source);
  // One case past the limit is enough to refuse the file.
  readstat_set_row_limit(parser.get(), static_cast<long>(limits.mostRows) + 1);
  const readstat_error_t error = Parse(parser.get(), format, reading);
  const std::string name(StatisticalFormatName(format));
  if (!reading.refusal.empty()) throw InputError(reading.refusal);
  if (error != READSTAT_OK) {
    std::string message = "reading it as " + name + " failed: " + readstat_error_message(error);
    // Its own words add a detail at times; those on a failed read only
    // repeat the reason with a meaningless errno.
    const std::string& detail = reading.libraryMessage;
    if (!detail.empty() && detail.find("errno") == std::string::npos) message += " (" + detail + ")";
    throw InputError(message);
  }
  ColumnTable table = std::move(reading.table);
  for (const Column& column : table.columns) table.rows = std::max(table.rows, column.values.size());
  for (Column& column : table.columns) column.values.resize(table.rows, kMissing);
  table.source = name + "; the values it declares missing are missing";
  table.ownMissingMarkers = true;
  return table;
}

}  // namespace

ColumnTable ReadStatisticalData(std::string_view content, StatisticalFormat format,
                                const StatisticalLimits& limits) {
  if (content.size() > limits.mostBytes) {
    throw InputError("it is larger than the limit of " + WithThousands(limits.mostBytes) + " bytes");
  }
  MemorySource source(content);
  return ReadFrom(source, format, limits);
}

#else

ColumnTable ReadStatisticalData(std::string_view /*content*/, StatisticalFormat format,
                                const StatisticalLimits& /*limits*/) {
  throw InputError("this build of Velmora Analysis cannot read the format " +
                   std::string(StatisticalFormatName(format)) +
                   " (it was built without the ReadStat library); save the data as delimited text");
}

#endif

ColumnTable ReadStatisticalFile(const std::filesystem::path& path, const StatisticalLimits& limits) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  if (error) throw InputError("cannot read " + Quoted(path) + ": " + error.message());
  if (std::filesystem::is_directory(status))
    throw InputError("cannot read " + Quoted(path) + ": it is a directory");
  if (!std::filesystem::is_regular_file(status)) {
    throw InputError("cannot read " + Quoted(path) + ": it is not a regular file");
  }
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error) throw InputError("cannot read " + Quoted(path) + ": " + error.message());
  if (size > limits.mostBytes) {
    // In megabytes from 1 MB on (the file's size rounded up, the limit down).
    constexpr std::uintmax_t kMegabyte = std::uintmax_t{1} << 20;
    const bool megabytes = limits.mostBytes >= kMegabyte;
    const std::string sizeText = megabytes ? WithThousands((size + kMegabyte - 1) / kMegabyte) + " MB"
                                           : WithThousands(size) + " bytes";
    const std::string limitText = megabytes ? WithThousands(limits.mostBytes / kMegabyte) + " MB"
                                            : WithThousands(limits.mostBytes) + " bytes";
    throw InputError(Quoted(path) + " is " + sizeText + ", more than the limit of " + limitText +
                     (limits.howToRaise.empty() ? "" : "; " + limits.howToRaise));
  }
  InputFile file(path.string(), limits.mostBytes, limits.howToRaise);
  const std::string start = file.Start(kRecognitionBytes);
  const std::optional<StatisticalFormat> format =
      RecogniseStatisticalFile(start) ? RecogniseStatisticalFile(start) : StatisticalFormatOfName(path);
  if (!format) throw InputError(Quoted(path) + " is not an SPSS, Stata or SAS data file");
  try {
#if defined(VELMORA_HAVE_READSTAT)
    FileSource source(file);
    ColumnTable table = ReadFrom(source, *format, limits);
    file.CheckUnchanged();
    return table;
#else
    return ReadStatisticalData({}, *format, limits);
#endif
  } catch (const InputError& refusal) {
    // A file cut short or rewritten while it was parsed reads as damaged: say what happened.
    std::string reason = refusal.what();
    try {
      file.CheckUnchanged();
    } catch (const InputError& changed) {
      reason = changed.what();
    }
    throw InputError(Quoted(path) + ": " + reason);
  }
}

}  // namespace velmora::input
