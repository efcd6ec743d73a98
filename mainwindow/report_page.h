#pragma once

#include "gui/picture.h"

class QTextDocument;

namespace velmora {

namespace gui {
class PageGraphics;
}

// Draws the main window's printed report: the title picture, the rights
// notice and, below them, the output area's content with its own fonts and
// styles, in whole lines. A content too long for the first page goes on at
// the top of further pages, those inside the report's table under its head
// again, and then every page carries its number.
void DrawReportPage(gui::PageGraphics& page, const gui::Picture& title, const QTextDocument& output);

}  // namespace velmora
