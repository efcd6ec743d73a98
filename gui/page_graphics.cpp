/*
 * Wraps a printer and a painter open on it, so callers can draw in points. Each call converts
 * points to device pixels using the printer's logical DPI. Text metrics are taken in device pixels
 * and converted back to points.
 */
#include "gui/page_graphics.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPrinter>

#include "gui/application_control.h"

namespace velmora::gui {
namespace {

constexpr qreal kPointsPerInch = 72.0;

}  // namespace

// printer_ is declared before painter_, so the printer exists when the painter begins on it.
PageGraphics::PageGraphics(std::unique_ptr<QPrinter> printer)
    : printer_(std::move(printer)),
      painter_(printer_.get()),
      fontName_(QFontDatabase::systemFont(QFontDatabase::GeneralFont).family()) {
  painter_.setRenderHint(QPainter::SmoothPixmapTransform);
}

PageGraphics::~PageGraphics() {
  // Ending the painter finishes the last page and sends the job.
  painter_.end();
}

QPaintDevice* PageGraphics::device() const {
  return printer_.get();
}

QPointF PageGraphics::toDevice(QPointF points) const {
  // At 600 DPI, 36 points become 36 * 600 / 72 = 300 device pixels.
  return {points.x() * printer_->logicalDpiX() / kPointsPerInch,
          points.y() * printer_->logicalDpiY() / kPointsPerInch};
}

QSizeF PageGraphics::toDevice(QSizeF points) const {
  const QPointF corner = toDevice(QPointF(points.width(), points.height()));
  return {corner.x(), corner.y()};
}

QSizeF PageGraphics::toPoints(QSizeF device) const {
  return {device.width() * kPointsPerInch / printer_->logicalDpiX(),
          device.height() * kPointsPerInch / printer_->logicalDpiY()};
}

QRectF PageGraphics::paper() const {
  const QRectF paper = printer_->paperRect(QPrinter::Point);
  // Shifts the sheet so the printable area's corner is the origin: with an 18-point margin, the
  // paper starts at (-18, -18).
  return paper.translated(-printer_->pageRect(QPrinter::Point).topLeft());
}

QSizeF PageGraphics::size() const {
  // width() and height() are in device pixels; at 300 DPI, 2550 pixels give 612 points.
  return {printer_->width() * kPointsPerInch / printer_->logicalDpiX(),
          printer_->height() * kPointsPerInch / printer_->logicalDpiY()};
}

void PageGraphics::NextPage() {
  printer_->newPage();
}

void PageGraphics::DrawPicture(const Picture& picture, QPointF topLeft) {
  // Both a missing picture and an empty image draw nothing.
  if (!picture || picture->isNull()) return;
  const QRectF target(toDevice(topLeft), toDevice(picture->deviceIndependentSize()));
  painter_.drawImage(target, *picture);
}

// The painter resolves point sizes at the printer's resolution, so the font
// is given in points and drawn with an unscaled painter.
QFont PageGraphics::font() const {
  // The name is compared without regard to case, so "courier" also takes this branch.
  QFont font = fontName_.compare(QLatin1String("Courier"), Qt::CaseInsensitive) == 0 ? CourierFont(1)
                                                                                     : QFont(fontName_);
  font.setPointSizeF(fontSize_);
  // Ties the font to the printer, so its metrics match what the painter draws.
  return QFont(font, printer_.get());
}

void PageGraphics::DrawText(const QString& text, QPointF baselineStart) {
  painter_.setFont(font());
  painter_.drawText(toDevice(baselineStart), text);
}

qreal PageGraphics::TextWidth(const QString& text) const {
  // horizontalAdvance is in device pixels; it is scaled back by the horizontal DPI, just as
  // toDevice scales forward.
  return QFontMetricsF(font(), printer_.get()).horizontalAdvance(text) * kPointsPerInch /
         printer_->logicalDpiX();
}

qreal PageGraphics::TextDescent() const {
  return QFontMetricsF(font(), printer_.get()).descent() * kPointsPerInch / printer_->logicalDpiY();
}

}  // namespace velmora::gui
