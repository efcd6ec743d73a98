#include "mainwindow/report_page.h"

#include <algorithm>
#include <vector>

#include <QPointF>
#include <QString>

#include "gui/page_graphics.h"
#include "gui/styled_text_printer.h"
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
// printable area, its baseline this far above the bottom.
constexpr qreal kLaterBlockTop = 0;
constexpr qreal kPageNumberBand = 24;
constexpr qreal kPageNumberBaseline = 4;

QString fromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A block of the text on one page: where it stands and where in the text
// it starts.
struct Block {
  qreal top;
  qreal height;
  qreal from;
};

// The text's blocks, one per page: the first below the title and notice, the
// others from the top of their page, each above the page number.
std::vector<Block> pageBlocks(const gui::StyledTextPrinter& text, qreal pageHeight) {
  std::vector<Block> blocks = {{kBlockTop, kBlockHeight, 0}};
  if (text.blockEnd(0, kBlockTop, kBlockHeight) >= text.end()) return blocks;
  blocks.front().height = std::min(kBlockHeight, pageHeight - kPageNumberBand - kBlockTop);
  const Block later = {kLaterBlockTop, pageHeight - kPageNumberBand - kLaterBlockTop, 0};
  qreal from = text.blockEnd(0, blocks.front().top, blocks.front().height);
  while (from < text.end()) {
    blocks.push_back({later.top, later.height, from});
    const qreal next = text.blockEnd(from, later.top, later.height);
    if (next <= from) break;  // a page with no room for any text
    from = next;
  }
  return blocks;
}

void drawPageNumber(gui::PageGraphics& page, std::size_t number, std::size_t count) {
  const QString text = QStringLiteral("Page %1 of %2").arg(number).arg(count);
  const qreal left = kBlockLeft + (kBlockWidth - page.TextWidth(text)) / 2;
  page.DrawText(text, QPointF(left, page.size().height() - kPageNumberBaseline));
}

}  // namespace

void DrawReportPage(gui::PageGraphics& page, const gui::Picture& title, const QTextDocument& output) {
  page.DrawPicture(title, kTitleAt);
  page.setFontName(QStringLiteral("Courier"));
  page.setFontSize(kNoticeSize);
  page.DrawText(fromUtf8(kRightsNotice), kNoticeBaselineAt);
  gui::StyledTextPrinter text(output, page, kBlockWidth);
  const std::vector<Block> blocks = pageBlocks(text, page.size().height());
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    if (i > 0) page.NextPage();
    text.DrawBlock(kBlockLeft, blocks[i].top, blocks[i].height, blocks[i].from);
    if (blocks.size() > 1) drawPageNumber(page, i + 1, blocks.size());
  }
}

}  // namespace velmora
