/*
 * Reads one sheet of an OpenDocument spreadsheet archive into a ColumnTable. The content part is
 * streamed twice. On the first pass SheetNamesHandler collects the names of the top-level tables,
 * so ChosenSheet can pick one by name or position. On the second pass TableHandler walks the same
 * part and feeds only the chosen table's cells into a SheetCells. Filled cells of a row are
 * buffered with their column repeat counts. When the row ends, the row repeat times those cells is
 * checked against the limits, and only then expanded into single cells. Empty and error cells only
 * advance the column, so long blank runs store nothing.
 */
#include <charconv>
#include <optional>
#include <vector>

#include "analysis/base/input_error.h"
#include "analysis/input/sheet_dates.h"
#include "analysis/input/workbook_readers.h"
#include "analysis/input/xml_stream.h"
#include "engine/number_forms.h"

namespace velmora::input {
namespace {

using analysis::InputError;

constexpr std::string_view kMimeType = "application/vnd.oasis.opendocument.spreadsheet";
constexpr std::string_view kContentPart = "content.xml";
constexpr std::string_view kTable = "urn:oasis:names:tc:opendocument:xmlns:table:1.0|";
constexpr std::string_view kOffice = "urn:oasis:names:tc:opendocument:xmlns:office:1.0|";
constexpr std::string_view kText = "urn:oasis:names:tc:opendocument:xmlns:text:1.0|";
constexpr std::string_view kCalcExtension =
    "urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0|";

// The text of a cell may not grow beyond this (runs of spaces are written
// as a count).
constexpr std::size_t kMostCellText = std::size_t{1} << 20;

// An expanded element name is the namespace followed by the local name, since each namespace
// constant ends in its separator. Requiring the exact combined length stops kTable followed by
// "sub-table" from matching "table", although it starts and ends with the right parts.
bool Is(std::string_view name, std::string_view space, std::string_view local) {
  return name.size() == space.size() + local.size() && name.starts_with(space) && name.ends_with(local);
}

// Builds the same namespace-plus-local key to look the attribute up; callers treat a null result
// as an absent attribute.
const char* Attribute(const char** attributes, std::string_view space, std::string_view local) {
  return AttributeValue(attributes, std::string(space) + std::string(local));
}

// A repeat count: 1 when absent.
std::uint64_t RepeatCount(const char** attributes, std::string_view local, const std::string& place) {
  const char* text = Attribute(attributes, kTable, local);
  if (text == nullptr) return 1;
  std::uint64_t count = 0;
  const std::string_view view(text);
  const auto result = std::from_chars(view.data(), view.data() + view.size(), count);
  // The whole text must be an unsigned decimal. A sign, trailing characters, a value beyond 64
  // bits or a count of 0 all throw, naming `place`.
  if (result.ec != std::errc() || result.ptr != view.data() + view.size() || count == 0) {
    throw InputError(place + " has the repeat count '" + std::string(view) + "'");
  }
  return count;
}

// The names of the sheets: the tables directly in the spreadsheet body.
class SheetNamesHandler : public XmlHandler {
 public:
  std::vector<std::string> names;

  void Start(std::string_view name, const char** attributes) override {
    if (!Is(name, kTable, "table")) return;
    // depth_ counts open table elements, so only a table opened at depth 0 is a sheet; nested
    // tables move the depth but are not named.
    if (depth_++ == 0) {
      const char* sheet = Attribute(attributes, kTable, "name");
      // A sheet without a name attribute still takes a slot. This keeps positions aligned with
      // TableHandler, which counts top-level tables the same way.
      names.emplace_back(sheet != nullptr ? sheet : "");
    }
  }
  void End(std::string_view name) override {
    if (Is(name, kTable, "table")) --depth_;
  }
  void Text(std::string_view) override {}

 private:
  int depth_ = 0;
};

// The cells of the chosen table; runs of repeated rows and cells are laid
// out only where they hold something, after their size is checked.
class TableHandler : public XmlHandler {
 public:
  TableHandler(SheetCells& cells, std::size_t chosen) : cells_(cells), chosen_(chosen) {}

  void Start(std::string_view name, const char** attributes) override {
    if (Is(name, kTable, "table")) {
      // Each top-level table raises tables_. The chosen one is the table whose zero-based index
      // equals chosen_, the same index that names.names was built in.
      if (tableDepth_++ == 0) inChosen_ = tables_++ == chosen_;
      return;
    }
    // Rows and cells count only directly inside the chosen table, so the rows of a nested table
    // never move row_ or column_.
    if (!inChosen_ || tableDepth_ != 1) return;
    if (Is(name, kTable, "table-row")) {
      // The repeat count is read when the row opens and applied in EndRow; errors name the row
      // from 1, so row_ 0 is "row 1".
      rowRepeat_ = RepeatCount(attributes, "number-rows-repeated", "row " + WithThousands(row_ + 1));
      column_ = 0;
      rowCells_.clear();
    } else if (Is(name, kTable, "table-cell") || Is(name, kTable, "covered-table-cell")) {
      StartCell(attributes);
    } else if (inCell_ && Is(name, kOffice, "annotation")) {
      ++annotation_;
    } else if (inCell_ && annotation_ == 0) {
      if (Is(name, kText, "p")) {
        // Paragraphs after the first are joined by a newline: paragraphs "a" and "b" give "a\nb".
        if (paragraphs_++ > 0) AppendText("\n");
      } else if (Is(name, kText, "s")) {
        const char* count = Attribute(attributes, kText, "c");
        // The c attribute stands for that many spaces, 1 when absent; text that strtoull cannot
        // read gives 0 spaces. Too large a count is refused before the string of spaces is built.
        const std::size_t spaces =
            count != nullptr ? static_cast<std::size_t>(std::strtoull(count, nullptr, 10)) : 1;
        if (spaces > kMostCellText) throw InputError(Place() + " holds a text longer than can be read");
        AppendText(std::string(spaces, ' '));
      } else if (Is(name, kText, "tab")) {
        AppendText("\t");
      } else if (Is(name, kText, "line-break")) {
        AppendText("\n");
      }
    }
  }

  void End(std::string_view name) override {
    if (Is(name, kTable, "table")) {
      if (--tableDepth_ == 0) inChosen_ = false;
      return;
    }
    if (!inChosen_ || tableDepth_ != 1) return;
    if (Is(name, kTable, "table-row")) {
      EndRow();
    } else if (Is(name, kTable, "table-cell") || Is(name, kTable, "covered-table-cell")) {
      EndCell();
    } else if (inCell_ && Is(name, kOffice, "annotation")) {
      --annotation_;
    }
  }

  void Text(std::string_view text) override {
    // Text counts only once a paragraph has opened in the cell, so characters outside paragraphs
    // are not taken.
    if (inChosen_ && inCell_ && annotation_ == 0 && paragraphs_ > 0) AppendText(text);
  }

 private:
  // A filled cell waiting for its row to end: its first column, the columns it repeats over, and
  // either its number or the index of its text kept in SheetCells.
  struct RowCell {
    std::uint64_t column;
    std::uint64_t repeat;
    std::optional<double> number;
    bool date;
    std::optional<std::size_t> text;
  };

  std::string Place() const { return CellPlaceName(cells_.sheet(), row_, column_); }

  void AppendText(std::string_view text) {
    if (text_.size() + text.size() > kMostCellText)
      throw InputError(Place() + " holds a text longer than can be read");
    text_ += text;
  }

  std::optional<double> Number(const char* text) const {
    if (text == nullptr) return std::nullopt;
    const std::string_view view(text);
    double value = 0.0;
    const auto result = std::from_chars(view.data(), view.data() + view.size(), value);
    // The whole attribute must be consumed; the error shows at most its first 40 characters.
    if (result.ec != std::errc() || result.ptr != view.data() + view.size()) {
      throw InputError(Place() + " holds '" + std::string(view.substr(0, 40)) + "' where a number is stored");
    }
    return value;
  }

  void StartCell(const char** attributes) {
    // Resets all per-cell state, since one handler serves every cell; the repeat count is read
    // first, so a bad one is reported at this cell's place.
    cellRepeat_ = RepeatCount(attributes, "number-columns-repeated", Place());
    inCell_ = true;
    paragraphs_ = 0;
    text_.clear();
    number_.reset();
    date_ = false;
    error_ = false;
    const char* extended = Attribute(attributes, kCalcExtension, "value-type");
    const char* type = Attribute(attributes, kOffice, "value-type");
    // The extension's error type is checked before the office type, so an error cell keeps no
    // number and no text, whatever its office type says.
    if (extended != nullptr && std::string_view(extended) == "error") {
      error_ = true;  // an error value such as #DIV/0! is a missing value
      return;
    }
    const std::string_view kind = type != nullptr ? type : "";
    // These kinds take the stored office value as it is, not the text displayed in the cell.
    if (kind == "float" || kind == "percentage" || kind == "currency") {
      number_ = Number(Attribute(attributes, kOffice, "value"));
    } else if (kind == "date" || kind == "time") {
      const char* value = Attribute(attributes, kOffice, kind == "date" ? "date-value" : "time-value");
      const std::string_view view = value != nullptr ? value : "";
      // Dates become serial numbers and times a count of days; a value the conversion rejects,
      // including an absent one read as empty, throws naming the cell.
      number_ = kind == "date" ? SerialOfIsoDate(view) : DaysOfIsoDuration(view);
      if (!number_)
        throw InputError(Place() + " holds '" + std::string(view.substr(0, 40)) + "' where a " +
                         std::string(kind) + " is stored");
      date_ = true;
    } else if (kind == "boolean") {
      const char* value = Attribute(attributes, kOffice, "boolean-value");
      // Only the exact text "true" gives 1; any other value, or none, gives 0. Other kinds, such
      // as strings, leave number_ empty, so only the cell's text counts.
      number_ = value != nullptr && std::string_view(value) == "true" ? 1.0 : 0.0;
    }
  }

  void EndCell() {
    inCell_ = false;
    // A number wins over text: a numeric cell's displayed text is dropped at the next steps. A
    // cell that is neither a number nor non-empty text is skipped but still advances the column.
    const bool filled = !error_ && (number_ || !text_.empty());
    if (filled) {
      // Checked as one row by cellRepeat_ columns before it is buffered. The text is kept once and
      // shared by index among all repeated copies.
      cells_.CheckRepeat(row_, column_, 1, cellRepeat_);
      std::optional<std::size_t> text;
      if (!number_) text = cells_.Keep(std::move(text_));
      rowCells_.push_back({column_, cellRepeat_, number_, date_, text});
      // rowFilled_ sums the filled columns of the row. For example, a row repeated 1,000 times
      // with one cell repeated over 5 columns is checked in EndRow as 1,000 × 5 = 5,000 cells
      // before any are added.
      rowFilled_ += cellRepeat_;
    }
    // Empty runs advance column_ by their repeat too, so later cells keep their sheet columns.
    column_ += cellRepeat_;
  }

  void EndRow() {
    if (!rowCells_.empty()) {
      cells_.CheckRepeat(row_, 0, rowRepeat_, rowFilled_);
      for (std::uint64_t r = 0; r < rowRepeat_; ++r) {
        for (const RowCell& cell : rowCells_) {
          for (std::uint64_t c = 0; c < cell.repeat; ++c) {
            if (cell.number) {
              cells_.AddNumber(row_ + r, cell.column + c, *cell.number, cell.date);
            } else {
              // A buffered cell without a number had non-empty text, so Keep gave it an index.
              cells_.AddKept(row_ + r, cell.column + c, *cell.text);
            }
          }
        }
      }
    }
    rowCells_.clear();
    rowFilled_ = 0;
    // Advances even for an empty row, so later rows keep their sheet positions, although nothing
    // is stored for it.
    row_ += rowRepeat_;
  }

  SheetCells& cells_;
  std::size_t chosen_;
  std::size_t tables_ = 0;
  int tableDepth_ = 0;
  bool inChosen_ = false;
  std::uint64_t row_ = 0;
  std::uint64_t column_ = 0;
  std::uint64_t rowRepeat_ = 1;
  std::uint64_t cellRepeat_ = 1;
  std::vector<RowCell> rowCells_;
  std::uint64_t rowFilled_ = 0;
  bool inCell_ = false;
  int annotation_ = 0;
  int paragraphs_ = 0;
  std::string text_;
  std::optional<double> number_;
  bool date_ = false;
  bool error_ = false;
};

}  // namespace

// Recognises the format by the mimetype entry, read with a 256-byte cap; a failed read counts as
// another format rather than an error.
bool HoldsOdsSpreadsheet(const ZipArchive& archive) {
  if (!archive.Has("mimetype")) return false;
  try {
    const std::string type = archive.ReadSmall("mimetype", 256);
    return type.starts_with(kMimeType);  // also the "-template" of a template
  } catch (const InputError&) {
    return false;
  }
}

ColumnTable ReadOdsSheet(const ZipArchive& archive, const SheetOptions& options) {
  // First the names, to choose among them, then the chosen sheet's cells.
  SheetNamesHandler names;
  ParseXmlPart(archive, kContentPart, options.limits, names);
  // ChosenSheet throws when there are no names, so `chosen` always indexes names.names.
  const std::size_t chosen = ChosenSheet(names.names, options.sheet);
  SheetCells cells(names.names[chosen], options);
  TableHandler table(cells, chosen);
  // The second pass re-parses the whole content part; TableHandler counts top-level tables in the
  // order the first pass named them.
  ParseXmlPart(archive, kContentPart, options.limits, table);
  return cells.Table("OpenDocument spreadsheet, sheet '" + names.names[chosen] + "'");
}

}  // namespace velmora::input
