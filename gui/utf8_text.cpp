/*
 * Converts a UTF-8 view to a QString by its explicit length.
 */
#include "gui/utf8_text.h"

namespace velmora::gui {

QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace velmora::gui
