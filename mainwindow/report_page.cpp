#include "report_page.h"

#include <QPointF>
#include <QString>

#include "page_graphics.h"
#include "styled_text_printer.h"
#include "window_texts.h"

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

}  // namespace

void DrawReportPage(gui::PageGraphics& page, const gui::Picture& title, const QTextDocument& output) {
  page.DrawPicture(title, kTitleAt);
  page.setFontName(QStringLiteral("Courier"));
  page.setFontSize(kNoticeSize);
  page.DrawText(QString::fromUtf8(kRightsNotice.data(), static_cast<qsizetype>(kRightsNotice.size())),
                kNoticeBaselineAt);
  gui::StyledTextPrinter block(output, page, kBlockWidth);
  block.DrawBlock(kBlockLeft, kBlockTop, kBlockHeight);
}

}  // namespace velmora
