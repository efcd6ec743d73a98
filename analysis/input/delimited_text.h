#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace velmora::input {

// How a text table is written: the cell delimiter, the decimal mark, the
// line ends and a UTF-8 byte order mark. Detected from the start of the
// file unless given.
struct Dialect {
  char delimiter = ',';
  bool decimalComma = false;
  bool byteOrderMark = false;
  std::string_view lineEnds = "LF";  // "LF", "CR LF" or "CR": the first line end of the file
  bool delimiterGiven = false;       // forced by the user rather than detected
  bool decimalGiven = false;
};

// What the user forces; nothing given means detect it.
struct DialectChoice {
  std::optional<char> delimiter;
  std::optional<bool> decimalComma;
};

// "semicolon-separated text, decimal comma, CR LF line ends, delimiter and
// decimal mark detected" (or "given" for what the user forced).
std::string DescribeDialect(const Dialect& dialect);

// The dialect of a text table from its first bytes (up to some tens of
// kilobytes): the delimiter among , ; tab | that splits the first lines into
// the same number (2 or more) of cells, preferring the one whose cells read
// best as numbers; a decimal comma when the delimiter is not a comma and
// more numbers are written "1,5" than "1.5". `wholeFile` says `start` is
// the whole file (otherwise its last line may be cut short). Throws
// InputError for UTF-16 text.
Dialect DetectDialect(std::string_view start, const DialectChoice& choice, bool wholeFile);

// Where a cell starts in the file: line and cell number, both from 1.
struct CellPlace {
  std::size_t line = 0;
  std::size_t column = 0;
};

// "line 3, column 2"
std::string PlaceText(CellPlace place);

// Told each cell and each end of a record by RecordScanner.
class RecordHandler {
 public:
  virtual ~RecordHandler() = default;
  // `text` is the cell without its quotes; unquoted cells come trimmed of
  // spaces (and tabs, unless tab is the delimiter).
  virtual void Cell(std::string_view text, CellPlace place) = 0;
  // The record that started on `line` ended after `cells` cells.
  virtual void EndRecord(std::size_t line, std::size_t cells) = 0;
};

// Splits delimited text into records and cells as RFC 4180 does (a cell in
// double quotes may hold delimiters, line breaks and "" for a quote), with
// LF, CR LF or CR as line ends. Text may be fed in pieces of any size, so a
// file need never be held whole; the caller removes a byte order mark. Blank
// lines are not records. Throws InputError, naming the line and column, for a
// NUL byte, text after a closing quote and a quoted cell left open at the end.
class RecordScanner {
 public:
  RecordScanner(char delimiter, RecordHandler& handler) : delimiter_(delimiter), handler_(handler) {}
  void Feed(std::string_view piece);
  void Finish();

 private:
  enum class State { CellStart, Unquoted, Quoted, QuoteInQuoted };
  void EndCell();
  void EndRecord();
  void LineBreak(char c);

  char delimiter_;
  RecordHandler& handler_;
  State state_ = State::CellStart;
  std::string cell_;
  bool quoted_ = false;
  bool pendingCr_ = false;  // a CR was the last byte: an LF right after it belongs to it
  std::size_t cells_ = 0;   // cells of the record so far
  std::size_t line_ = 1;
  CellPlace cellPlace_{1, 1};
  std::size_t recordLine_ = 1;
};

}  // namespace velmora::input
