#include "gui/styled_text_printer.h"

#include <algorithm>
#include <vector>

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

#include "gui/page_graphics.h"

namespace velmora::gui {
namespace {

// The windows give font sizes in layout points, stored as pixel sizes (see
// CourierFont); on paper a layout point is a printed point.
QFont inPoints(QFont font) {
  if (font.pixelSize() > 0) font.setPointSizeF(font.pixelSize());
  return font;
}

QTextCharFormat inPoints(QTextCharFormat format) {
  if (format.hasProperty(QTextFormat::FontPixelSize)) {
    const int size = format.intProperty(QTextFormat::FontPixelSize);
    format.clearProperty(QTextFormat::FontPixelSize);
    format.setFontPointSize(size);
  }
  return format;
}

void setSizesInPoints(QTextDocument& document) {
  document.setDefaultFont(inPoints(document.defaultFont()));
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    QTextCursor cursor(block);
    cursor.setBlockCharFormat(inPoints(block.charFormat()));
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (!fragment.charFormat().hasProperty(QTextFormat::FontPixelSize)) continue;
      cursor.setPosition(fragment.position());
      cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
      cursor.setCharFormat(inPoints(fragment.charFormat()));
    }
  }
}

// Lines are culled by their top edge against the clip's bottom edge, so a
// line starting exactly where the clip ends would still be drawn, clipped
// away. Ending the clip a fraction of a printer pixel earlier leaves it out.
constexpr qreal kClipInset = 0.125;

}  // namespace

StyledTextPrinter::StyledTextPrinter(const QTextDocument& content, PageGraphics& page, qreal width)
    : page_(page), width_(width), document_(content.clone()) {
  document_->setDocumentMargin(0);
  setSizesInPoints(*document_);
  document_->documentLayout()->setPaintDevice(page_.device());
  document_->setTextWidth(page_.toDevice(QSizeF(width_, 0)).width());
  lines_ = lineSpans();
}

StyledTextPrinter::~StyledTextPrinter() = default;

std::vector<StyledTextPrinter::LineSpan> StyledTextPrinter::lineSpans() const {
  const QAbstractTextDocumentLayout* layout = document_->documentLayout();
  std::vector<LineSpan> spans;
  for (QTextBlock block = document_->begin(); block.isValid(); block = block.next()) {
    const QTextLayout* lines = block.layout();
    const qreal origin = layout->blockBoundingRect(block).top() - lines->boundingRect().top();
    for (int i = 0; i < lines->lineCount(); ++i) {
      const QTextLine line = lines->lineAt(i);
      const bool blank = block.text().mid(line.textStart(), line.textLength()).trimmed().isEmpty();
      spans.push_back({origin + line.y(), origin + line.y() + line.height(), blank});
    }
  }
  return spans;
}

qreal StyledTextPrinter::cutHeight(qreal limit) const {
  qreal cut = limit;
  for (bool moved = true; moved;) {
    moved = false;
    for (const LineSpan& span : lines_) {
      if (span.top < cut && span.bottom > cut) {
        cut = span.top;
        moved = true;
      }
    }
  }
  return cut;
}

qreal StyledTextPrinter::end() const {
  qreal lowest = 0;
  for (const LineSpan& span : lines_) {
    if (!span.blank) lowest = std::max(lowest, span.bottom);
  }
  return lowest;
}

qreal StyledTextPrinter::top(int block) const {
  return document_->documentLayout()->blockBoundingRect(document_->findBlockByNumber(block)).top();
}

qreal StyledTextPrinter::bottom(int block) const {
  return document_->documentLayout()->blockBoundingRect(document_->findBlockByNumber(block)).bottom();
}

qreal StyledTextPrinter::blockEnd(qreal from, qreal top, qreal height) const {
  const qreal fits = std::max<qreal>(0, std::min(height, page_.size().height() - top));
  const qreal limit = from + page_.toDevice(QSizeF(width_, fits)).height();
  const qreal cut = cutHeight(limit);
  return cut > from + kClipInset ? cut : limit;
}

qreal StyledTextPrinter::DrawBlock(qreal left, qreal top, qreal height, qreal from) {
  const qreal cut = blockEnd(from, top, height);
  DrawSpan(left, top, from, cut);
  return cut;
}

void StyledTextPrinter::DrawSpan(qreal left, qreal top, qreal from, qreal to) {
  if (to - from <= 2 * kClipInset) return;
  QPainter& painter = page_.painter();
  painter.save();
  painter.translate(page_.toDevice(QPointF(left, top)) - QPointF(0, from));
  // Inset at both ends, so that the lines ending where the span starts and
  // those starting where it ends are left to their own spans.
  const qreal width = page_.toDevice(QSizeF(width_, 0)).width();
  document_->drawContents(&painter, QRectF(0, from + kClipInset, width, to - from - 2 * kClipInset));
  painter.restore();
}

qreal StyledTextPrinter::points(qreal from, qreal to) const {
  return page_.toPoints(QSizeF(0, to - from)).height();
}

}  // namespace velmora::gui
