/*
 * Reads one worksheet of an Office Open XML workbook from a zip archive. It follows the root
 * relationships to the workbook part, reads the sheet names and the 1904 date flag there, picks a
 * sheet through ChosenSheet, and finds the sheet, shared strings and styles parts through the
 * workbook's relationships. Shared strings and date styles are parsed first into vectors that
 * WorksheetHandler reads by index while the sheet part streams, and each cell is stored in
 * SheetCells as it closes. Every part goes through ParseXmlPart within the sheet limits.
 */
#include <algorithm>
#include <charconv>
#include <map>
#include <vector>

#include "analysis/base/input_error.h"
#include "analysis/input/sheet_dates.h"
#include "analysis/input/workbook_readers.h"
#include "analysis/input/xlsx_styles.h"
#include "analysis/input/xml_stream.h"
#include "engine/number_forms.h"

namespace velmora::input {
namespace {

using analysis::InputError;

// 1904-based workbooks count their dates from 1904-01-01.
constexpr double kDays1900To1904 = 1462.0;

// One relationship entry: its type URI and the part it points to, already resolved to a name in
// the archive.
struct Relationship {
  // cppcheck-suppress unusedStructMember ; read where a part is looked up by type
  std::string type;
  // cppcheck-suppress unusedStructMember ; read where a part is looked up by type
  std::string target;  // the part's name in the archive
};

// The folder a part lies in, with its slash: "xl/" for "xl/workbook.xml".
std::string FolderOf(std::string_view part) {
  // A part without a slash lies at the root and gets an empty folder, which is how the root
  // relationships of part "" are found.
  const std::size_t slash = part.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(part.substr(0, slash + 1));
}

// A relationship's target as the name of a part: relative to the folder of
// its source, or from the archive's root when it starts with a slash.
std::string ResolvedTarget(std::string_view folder, std::string_view target) {
  // Empty and "." segments are dropped, and ".." removes the previous segment or does nothing at
  // the root. For folder "xl/" and target "../media/a.xml" this gives "media/a.xml";
  // "/xl/workbook.xml" gives "xl/workbook.xml".
  std::string joined =
      target.starts_with('/') ? std::string(target.substr(1)) : std::string(folder) + std::string(target);
  std::vector<std::string> segments;
  std::size_t start = 0;
  // The loop runs once more when start equals the size, so the final segment is still looked at.
  while (start <= joined.size()) {
    const std::size_t end = std::min(joined.find('/', start), joined.size());
    const std::string segment = joined.substr(start, end - start);
    if (segment == "..") {
      if (!segments.empty()) segments.pop_back();
    } else if (!segment.empty() && segment != ".") {
      segments.push_back(segment);
    }
    start = end + 1;
  }
  std::string resolved;
  for (const std::string& segment : segments) resolved += (resolved.empty() ? "" : "/") + segment;
  return resolved;
}

// The relationships of a part, by their Id, from its "_rels" part.
class RelationshipsHandler : public XmlHandler {
 public:
  explicit RelationshipsHandler(std::string folder) : folder_(std::move(folder)) {}
  std::map<std::string, Relationship, std::less<>> byId;

  void Start(std::string_view name, const char** attributes) override {
    // Matched by local name, so any prefix is accepted. Entries missing Id, Type or Target are
    // skipped, as are external targets, and a repeated Id keeps the later entry.
    if (LocalName(name) != "Relationship") return;
    const char* id = AttributeValue(attributes, "Id");
    const char* type = AttributeValue(attributes, "Type");
    const char* target = AttributeValue(attributes, "Target");
    const char* mode = AttributeValue(attributes, "TargetMode");
    if (id == nullptr || type == nullptr || target == nullptr) return;
    if (mode != nullptr && std::string_view(mode) == "External") return;
    byId[id] = {type, ResolvedTarget(folder_, target)};
  }
  void End(std::string_view) override {}
  void Text(std::string_view) override {}

 private:
  std::string folder_;
};

// For "xl/workbook.xml" this is "xl/_rels/workbook.xml.rels"; for "" it is the root's
// "_rels/.rels".
std::string RelationshipsPart(std::string_view part) {
  const std::string folder = FolderOf(part);
  return folder + "_rels/" + std::string(part.substr(folder.size())) + ".rels";
}

std::map<std::string, Relationship, std::less<>> RelationshipsOf(const ZipArchive& archive,
                                                                 std::string_view part,
                                                                 const SheetLimits& limits) {
  RelationshipsHandler handler(FolderOf(part));
  const std::string rels = RelationshipsPart(part);
  // A part without a relationships part has none, which gives an empty map.
  if (archive.Has(rels)) ParseXmlPart(archive, rels, limits, handler);
  return std::move(handler.byId);
}

// The first target of a relationship whose type ends in `/kind`.
std::string TargetOfType(const std::map<std::string, Relationship, std::less<>>& relationships,
                         std::string_view kind) {
  for (const auto& [id, relationship] : relationships) {
    const std::string_view type = relationship.type;
    // The type must end in "/" followed by kind, so "styles" matches ".../relationships/styles"
    // but not a type ending in "xstyles". With several matches the first by Id in string order
    // wins; none gives an empty string.
    if (type.size() > kind.size() && type.ends_with(kind) && type[type.size() - kind.size() - 1] == '/') {
      return relationship.target;
    }
  }
  return {};
}

struct SheetEntry {
  std::string name;
  std::string relationship;
};

class WorkbookHandler : public XmlHandler {
 public:
  std::vector<SheetEntry> sheets;
  bool date1904 = false;

  void Start(std::string_view name, const char** attributes) override {
    const std::string_view local = LocalName(name);
    if (local == "sheet") {
      const char* sheetName = AttributeByLocalName(attributes, "name");
      const char* id = AttributeByLocalName(attributes, "id");
      // Sheets keep document order, and a missing name or id becomes an empty string.
      sheets.push_back({sheetName != nullptr ? sheetName : "", id != nullptr ? id : ""});
    } else if (local == "workbookPr") {
      const char* flag = AttributeByLocalName(attributes, "date1904");
      // Only "1" and "true" turn the 1904 date system on.
      date1904 = flag != nullptr && (std::string_view(flag) == "1" || std::string_view(flag) == "true");
    }
  }
  void End(std::string_view) override {}
  void Text(std::string_view) override {}
};

// The text of <si> items, leaving out the phonetic runs (<rPh>) that some
// East Asian workbooks keep beside the text.
class SharedStringsHandler : public XmlHandler {
 public:
  std::vector<std::string> strings;

  // phonetic_ counts open rPh elements, so a <t> inside one is left out. Each <si> adds exactly
  // one string, keeping the index that "s" cells refer to.
  void Start(std::string_view name, const char**) override {
    const std::string_view local = LocalName(name);
    if (local == "si") {
      current_.clear();
    } else if (local == "rPh") {
      ++phonetic_;
    } else if (local == "t") {
      inText_ = phonetic_ == 0;
    }
  }
  void End(std::string_view name) override {
    const std::string_view local = LocalName(name);
    if (local == "si") {
      strings.push_back(std::move(current_));
      current_.clear();
    } else if (local == "rPh") {
      --phonetic_;
    } else if (local == "t") {
      inText_ = false;
    }
  }
  void Text(std::string_view text) override {
    if (inText_) current_ += text;
  }

 private:
  std::string current_;
  int phonetic_ = 0;
  bool inText_ = false;
};

// "C7" into row 6 and column 2; false when it is no cell reference.
bool ParseReference(std::string_view reference, std::uint64_t& row, std::uint64_t& column) {
  // Up to four capital letters are read as base 26 with A as 1, so "AB" is 1*26+2 = 28, column 27.
  // The rest must be a positive row number that reaches the end, so "$C$7", lowercase or a missing
  // number fail.
  std::size_t i = 0;
  std::uint64_t letters = 0;
  while (i < reference.size() && reference[i] >= 'A' && reference[i] <= 'Z' && i < 4) {
    letters = letters * 26 + static_cast<std::uint64_t>(reference[i] - 'A' + 1);
    ++i;
  }
  std::uint64_t number = 0;
  const auto result = std::from_chars(reference.data() + i, reference.data() + reference.size(), number);
  if (i == 0 || result.ec != std::errc() || result.ptr != reference.data() + reference.size() ||
      number == 0) {
    return false;
  }
  row = number - 1;
  column = letters - 1;
  return true;
}

bool ParseStoredNumber(std::string_view text, double& value) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  // After the spaces are trimmed, the whole rest must parse, so "12 kg" or an empty value fails.
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// The cells of a worksheet part, with their rows and columns counted where
// the file leaves the references out.
class WorksheetHandler : public XmlHandler {
 public:
  WorksheetHandler(SheetCells& cells, const std::vector<std::string>& strings,
                   const std::vector<bool>& dateStyles, bool date1904)
      : cells_(cells), strings_(strings), dateStyles_(dateStyles), date1904_(date1904) {}

  void Start(std::string_view name, const char** attributes) override {
    const std::string_view local = LocalName(name);
    if (local == "row") {
      const char* number = AttributeByLocalName(attributes, "r");
      std::uint64_t parsed = 0;
      if (number != nullptr) {
        const std::string_view text(number);
        const auto result = std::from_chars(text.data(), text.data() + text.size(), parsed);
        if (result.ec != std::errc() || parsed == 0) {
          throw InputError("sheet '" + cells_.sheet() + "' has a row numbered '" + std::string(text) + "'");
        }
      }
      // A row with r takes its number minus 1; a row without one follows the previous row, or is
      // row 0 when it comes first. Each row starts its columns at 0.
      row_ = number != nullptr ? parsed - 1 : (started_ ? row_ + 1 : 0);
      started_ = true;
      column_ = 0;
    } else if (local == "c") {
      const char* reference = AttributeByLocalName(attributes, "r");
      // A cell with r overrides the counted row and column; a cell without one takes the column
      // after the previous cell, since End advances column_.
      if (reference != nullptr && !ParseReference(reference, row_, column_)) {
        throw InputError("sheet '" + cells_.sheet() + "' has a cell named '" + std::string(reference) + "'");
      }
      const char* type = AttributeByLocalName(attributes, "t");
      const char* style = AttributeByLocalName(attributes, "s");
      // A cell without t is a number.
      type_ = type != nullptr ? type : "n";
      style_ = WholeAttribute(style);
      value_.clear();
      inline_.clear();
      inCell_ = true;
    } else if (inCell_ && local == "v") {
      inValue_ = true;
    } else if (inCell_ && local == "rPh") {
      ++phonetic_;
    } else if (inCell_ && local == "t") {
      inInline_ = phonetic_ == 0;
    }
  }

  void End(std::string_view name) override {
    const std::string_view local = LocalName(name);
    if (local == "v") {
      inValue_ = false;
    } else if (local == "t") {
      inInline_ = false;
    } else if (local == "rPh") {
      --phonetic_;
    } else if (local == "c" && inCell_) {
      inCell_ = false;
      // Store runs when the cell closes, once its value and inline text are complete.
      Store();
      ++column_;
    }
  }

  // Text can arrive in several calls, so it is appended until the element closes.
  void Text(std::string_view text) override {
    if (inValue_) value_ += text;
    if (inInline_) inline_ += text;
  }

 private:
  std::string Place() const { return CellPlaceName(cells_.sheet(), row_, column_); }

  // Inline strings are stored even when empty; other cells without a value are left out.
  void Store() {
    if (type_ == "inlineStr") {
      cells_.AddText(row_, column_, inline_);
      return;
    }
    if (value_.empty()) return;  // a formatted empty cell
    if (type_ == "s") {
      std::size_t index = 0;
      // The index must parse in full and lie within the shared strings read earlier.
      const auto result = std::from_chars(value_.data(), value_.data() + value_.size(), index);
      if (result.ec != std::errc() || result.ptr != value_.data() + value_.size() ||
          index >= strings_.size()) {
        throw InputError(Place() + " refers to shared string '" + value_ +
                         "', which the workbook does not hold");
      }
      cells_.AddText(row_, column_, strings_[index]);
    } else if (type_ == "str") {
      cells_.AddText(row_, column_, value_);  // a formula's text result
    } else if (type_ == "e") {
      // An error value such as #DIV/0! is a missing value.
    } else if (type_ == "d") {
      const auto serial = SerialOfIsoDate(value_);
      if (!serial) throw InputError(Place() + " holds '" + value_ + "' where a date is stored");
      cells_.AddNumber(row_, column_, *serial, true);
    } else if (type_ == "n" || type_ == "b") {
      double number = 0.0;
      if (!ParseStoredNumber(value_, number)) {
        throw InputError(Place() + " holds '" + value_.substr(0, 40) + "' where a number is stored");
      }
      // Only "n" cells whose style index lies within the vector and is marked as a date count as
      // dates. In a 1904 workbook a date gains 1462 days, so serial 0 becomes 1462, the 1900-based
      // serial.
      const bool date = type_ == "n" && style_ < dateStyles_.size() && dateStyles_[style_];
      cells_.AddNumber(row_, column_, date && date1904_ ? number + kDays1900To1904 : number, date);
    } else {
      throw InputError(Place() + " has the unknown type '" + type_ + "'");
    }
  }

  SheetCells& cells_;
  const std::vector<std::string>& strings_;
  const std::vector<bool>& dateStyles_;
  bool date1904_;
  std::uint64_t row_ = 0;
  std::uint64_t column_ = 0;
  bool started_ = false;
  bool inCell_ = false;
  bool inValue_ = false;
  bool inInline_ = false;
  int phonetic_ = 0;
  std::string type_;
  std::size_t style_ = 0;
  std::string value_;
  std::string inline_;
};

std::string WorkbookPart(const ZipArchive& archive, const SheetLimits& limits) {
  // The root relationships name the workbook through the officeDocument type; without one the
  // usual path is assumed.
  std::string target = TargetOfType(RelationshipsOf(archive, "", limits), "officeDocument");
  if (!target.empty()) return target;
  return "xl/workbook.xml";
}

}  // namespace

bool HoldsXlsxWorkbook(const ZipArchive& archive) {
  // Either the usual workbook part, or both the content types part and the root relationships,
  // count as a workbook.
  return archive.Has("xl/workbook.xml") || (archive.Has("[Content_Types].xml") && archive.Has("_rels/.rels"));
}

ColumnTable ReadXlsxSheet(const ZipArchive& archive, const SheetOptions& options) {
  const SheetLimits& limits = options.limits;
  const std::string workbookPart = WorkbookPart(archive, limits);
  WorkbookHandler workbook;
  ParseXmlPart(archive, workbookPart, limits, workbook);
  std::vector<std::string> names;
  for (const SheetEntry& sheet : workbook.sheets) names.push_back(sheet.name);
  // The names are in the same order as workbook.sheets, so ChosenSheet's index picks the matching
  // entry.
  const SheetEntry& chosen = workbook.sheets[ChosenSheet(names, options.sheet)];
  const auto relationships = RelationshipsOf(archive, workbookPart, limits);
  const auto sheetTarget = relationships.find(chosen.relationship);
  // The sheet must appear in the relationships and must also be present in the archive.
  if (sheetTarget == relationships.end() || !archive.Has(sheetTarget->second.target)) {
    throw InputError("sheet '" + chosen.name + "' is missing from the workbook");
  }

  SharedStringsHandler strings;
  const std::string stringsPart = TargetOfType(relationships, "sharedStrings");
  if (!stringsPart.empty() && archive.Has(stringsPart)) ParseXmlPart(archive, stringsPart, limits, strings);
  const std::string stylesPart = TargetOfType(relationships, "styles");
  // Shared strings and styles are optional. Without styles no number is a date, and without
  // strings every "s" cell fails in Store.
  const std::vector<bool> dateStyles = !stylesPart.empty() && archive.Has(stylesPart)
                                           ? DateStyles(archive, stylesPart, limits)
                                           : std::vector<bool>();

  SheetCells cells(chosen.name, options);
  WorksheetHandler worksheet(cells, strings.strings, dateStyles, workbook.date1904);
  // Parsed last, because the handler reads the shared strings and date styles as each cell closes.
  ParseXmlPart(archive, sheetTarget->second.target, limits, worksheet);
  return cells.Table("Excel workbook, sheet '" + chosen.name + "'");
}

}  // namespace velmora::input
