#include "analysis/input/xlsx_styles.h"

#include <charconv>
#include <map>
#include <string>

#include "analysis/input/workbook_readers.h"
#include "analysis/input/xml_stream.h"

namespace velmora::input {
namespace {

// For each cell style (the s="N" of a cell), whether its number format is a
// date or time format.
class StylesHandler : public XmlHandler {
 public:
  std::vector<bool> dateStyles;

  void Start(std::string_view name, const char** attributes) override {
    const std::string_view local = LocalName(name);
    if (local == "numFmt") {
      const char* id = AttributeByLocalName(attributes, "numFmtId");
      const char* code = AttributeByLocalName(attributes, "formatCode");
      if (id != nullptr && code != nullptr) codes_[WholeAttribute(id)] = code;
    } else if (local == "cellXfs") {
      inCellFormats_ = true;
    } else if (local == "xf" && inCellFormats_) {
      const char* id = AttributeByLocalName(attributes, "numFmtId");
      const std::size_t format = WholeAttribute(id);
      const auto code = codes_.find(format);
      dateStyles.push_back(IsDateFormat(format, code != codes_.end() ? code->second : std::string_view()));
    }
  }
  void End(std::string_view name) override {
    if (LocalName(name) == "cellXfs") inCellFormats_ = false;
  }
  void Text(std::string_view) override {}

 private:
  std::map<std::size_t, std::string> codes_;
  bool inCellFormats_ = false;
};

}  // namespace

bool IsDateFormat(std::size_t id, std::string_view code) {
  if ((id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58) ||
      (id >= 71 && id <= 81)) {
    return true;
  }
  for (std::size_t i = 0; i < code.size(); ++i) {
    const char c = static_cast<char>(code[i] | 0x20);
    if (code[i] == '"') {
      const std::size_t close = code.find('"', i + 1);
      if (close == std::string_view::npos) return false;
      i = close;
    } else if (code[i] == '\\' || code[i] == '_' || code[i] == '*') {
      ++i;
    } else if (code[i] == '[') {
      const std::size_t close = code.find(']', i + 1);
      if (close == std::string_view::npos) return false;
      const std::string_view inside = code.substr(i + 1, close - i - 1);
      if (!inside.empty() && (inside.find_first_not_of("hHmMsS") == std::string_view::npos)) return true;
      i = close;
    } else if (c == 'd' || c == 'm' || c == 'y' || c == 'h' || c == 's') {
      return true;
    }
  }
  return false;
}

std::size_t WholeAttribute(const char* text) {
  if (text == nullptr) return 0;
  const std::string_view view(text);
  std::size_t value = 0;
  const auto result = std::from_chars(view.data(), view.data() + view.size(), value);
  return result.ec == std::errc() && result.ptr == view.data() + view.size() ? value : 0;
}

std::vector<bool> DateStyles(const ZipArchive& archive, std::string_view part, const SheetLimits& limits) {
  StylesHandler styles;
  ParseXmlPart(archive, part, limits, styles);
  return std::move(styles.dateStyles);
}

}  // namespace velmora::input
