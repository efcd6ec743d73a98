#pragma once

#include <string_view>

#include <QString>

namespace velmora::gui {

// A UTF-8 text of the engine or of the window texts as Qt's string; the
// view need not end in a null character.
QString FromUtf8(std::string_view text);

}  // namespace velmora::gui
