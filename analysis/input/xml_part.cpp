#include <string>

#include "analysis/input/workbook_readers.h"
#include "analysis/input/xml_stream.h"

namespace velmora::input {

void ParseXmlPart(const ZipArchive& archive, std::string_view name, const SheetLimits& limits,
                  XmlHandler& handler) {
  XmlStream stream(handler, "its part '" + std::string(name) + "'");
  archive.Read(name, limits.mostEntryBytes, limits.howToRaise,
               [&](std::string_view piece) { stream.Feed(piece); });
  stream.Finish();
}

}  // namespace velmora::input
