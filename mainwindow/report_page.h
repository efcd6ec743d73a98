#pragma once

#include "picture.h"

class QTextDocument;

namespace velmora {

namespace gui {
class PageGraphics;
}

// Draws the main window's printed page: the title picture, the rights notice
// and, below them, as much of the output area's content, with its own fonts
// and styles, as fits in whole lines.
void DrawReportPage(gui::PageGraphics& page, const gui::Picture& title, const QTextDocument& output);

}  // namespace velmora
