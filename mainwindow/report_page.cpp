#include "mainwindow/report_page.h"

#include <algorithm>
#include <optional>
#include <vector>

#include <QPointF>
#include <QString>
#include <QTextBlock>
#include <QTextDocument>

#include "engine/report.h"
#include "gui/page_graphics.h"
#include "gui/styled_text_printer.h"
#include "gui/utf8_text.h"
#include "mainwindow/window_texts.h"

namespace velmora {
namespace {

// The page layout, in points from the top-left corner of the printable area.
const QPointF kTitleAt(70, 20);
const QPointF kNoticeBaselineAt(220, 75);
constexpr qreal kNoticeSize = 9;
constexpr qreal kBlockLeft = 20;
constexpr qreal kBlockTop = 175;
constexpr qreal kBlockWidth = 540;
constexpr qreal kBlockHeight = 720;
// A text that takes more than one page goes on at the top of the next ones;
// every page then ends with its number, in this band at the bottom of the
// page. Printers report a printable area that some of them still clip at
// its edge, so nothing is drawn nearer the paper's edge than a quarter inch.
constexpr qreal kLaterBlockTop = 0;
constexpr qreal kPageNumberBand = 24;
constexpr qreal kEdgeClearance = 18;

// The lowest point a page of more than one draws at.
qreal pageBottom(const gui::PageGraphics& page) {
  return std::min(page.size().height(), page.paper().bottom() - kEdgeClearance);
}

// Where the report's table head stands in the text, the rule, the column
// header and the rule under it, and where its rows end: the top of its
// closing rule. Nothing when the text holds no table (help, own notes).
struct TableHead {
  // cppcheck-suppress unusedStructMember ; read where a page draws the head
  qreal top;
  // cppcheck-suppress unusedStructMember ; read where a page draws the head
  qreal bottom;
  // cppcheck-suppress unusedStructMember ; read where a page draws the head
  qreal rowsEnd;
};

std::optional<TableHead> tableHead(const QTextDocument& output, const gui::StyledTextPrinter& text) {
  const QString header = gui::FromUtf8(kReportHeader);
  const QString rule = gui::FromUtf8(kReportRule);
  for (QTextBlock block = output.begin(); block.isValid(); block = block.next()) {
    const QTextBlock above = block.previous();
    const QTextBlock below = block.next();
    if (block.text() != header || above.text() != rule || below.text() != rule) continue;
    QTextBlock closing = below.next();
    while (closing.isValid() && closing.text() != rule) closing = closing.next();
    const qreal rowsEnd = closing.isValid() ? text.top(closing.blockNumber()) : text.end();
    return TableHead{text.top(above.blockNumber()), text.bottom(below.blockNumber()), rowsEnd};
  }
  return std::nullopt;
}

// A block of the text on one page: where it stands, where in the text it
// starts, and whether the table head is repeated above it.
struct Block {
  qreal top;
  qreal height;
  qreal from;
  bool head;
};

// The text's blocks, one per page: the first below the title and notice, the
// others from the top of their page, each above the page number. A page that
// goes on inside the table starts with the table's head again.
std::vector<Block> pageBlocks(const gui::StyledTextPrinter& text, const std::optional<TableHead>& head,
                              const gui::PageGraphics& page) {
  std::vector<Block> blocks = {{kBlockTop, kBlockHeight, 0, false}};
  if (text.blockEnd(0, kBlockTop, kBlockHeight) >= text.end()) return blocks;
  const qreal bodyBottom = pageBottom(page) - kPageNumberBand;
  blocks.front().height = std::min(kBlockHeight, bodyBottom - kBlockTop);
  const qreal headHeight = head ? text.points(head->top, head->bottom) : 0;
  qreal from = text.blockEnd(0, blocks.front().top, blocks.front().height);
  while (from < text.end()) {
    const bool repeat =
        head && from >= head->bottom && from < head->rowsEnd && bodyBottom - kLaterBlockTop > 2 * headHeight;
    const qreal top = kLaterBlockTop + (repeat ? headHeight : 0);
    blocks.push_back({top, bodyBottom - top, from, repeat});
    const qreal next = text.blockEnd(from, top, bodyBottom - top);
    if (next <= from) break;  // a page with no room for any text
    from = next;
  }
  return blocks;
}

void drawPageNumber(gui::PageGraphics& page, std::size_t number, std::size_t count) {
  const QString text = QStringLiteral("Page %1 of %2").arg(number).arg(count);
  const qreal left = kBlockLeft + (kBlockWidth - page.TextWidth(text)) / 2;
  page.DrawText(text, QPointF(left, pageBottom(page) - page.TextDescent()));
}

}  // namespace

void DrawReportPage(gui::PageGraphics& page, const gui::Picture& title, const QTextDocument& output) {
  page.DrawPicture(title, kTitleAt);
  page.setFontName(QStringLiteral("Courier"));
  page.setFontSize(kNoticeSize);
  page.DrawText(gui::FromUtf8(kRightsNotice), kNoticeBaselineAt);
  gui::StyledTextPrinter text(output, page, kBlockWidth);
  const std::optional<TableHead> head = tableHead(output, text);
  const std::vector<Block> blocks = pageBlocks(text, head, page);
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    if (i > 0) page.NextPage();
    if (blocks[i].head) text.DrawSpan(kBlockLeft, kLaterBlockTop, head->top, head->bottom);
    text.DrawBlock(kBlockLeft, blocks[i].top, blocks[i].height, blocks[i].from);
    if (blocks.size() > 1) drawPageNumber(page, i + 1, blocks.size());
  }
}

}  // namespace velmora
