#pragma once

#include <memory>

#include <QFont>
#include <QPainter>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include "gui/picture.h"

class QPrinter;

namespace velmora::gui {

// One printed page (and those that follow it in the same job), addressed in points (1/72 inch) from the
// top-left corner of the printer's printable area. Drawing goes straight to the printer at its own
// resolution; the page is finished and the job sent when the object is destroyed.
class PageGraphics {
 public:
  explicit PageGraphics(std::unique_ptr<QPrinter> printer);
  ~PageGraphics();
  PageGraphics(const PageGraphics&) = delete;
  PageGraphics& operator=(const PageGraphics&) = delete;

  // The printable area, in points.
  QSizeF size() const;
  // The whole sheet of paper, in points from the printable area's top-left
  // corner: what lies outside the printable area the printer may not reach.
  QRectF paper() const;

  // Finishes this page and starts the next one of the same job.
  void NextPage();

  // Draws the whole picture with its top-left corner at `topLeft`, at its own
  // logical size taken as points. A null picture draws nothing.
  void DrawPicture(const Picture& picture, QPointF topLeft);

  // The font of DrawText: a family name ("Courier" also finds the platform's
  // Courier-compatible faces) and a size in points.
  void setFontName(const QString& name) { fontName_ = name; }
  void setFontSize(qreal points) { fontSize_ = points; }
  // DrawText's font as laid out for the printer.
  QFont font() const;

  // Draws `text` on one line, unwrapped, starting at x with its baseline at y.
  void DrawText(const QString& text, QPointF baselineStart);
  // How wide DrawText draws `text`, in points.
  qreal TextWidth(const QString& text) const;
  // How far DrawText's font reaches below its baseline, in points.
  qreal TextDescent() const;

  // For drawing in the printer's own pixels: the painter (its origin at the
  // printable area's top-left corner), the device, and the scale.
  QPainter& painter() { return painter_; }
  QPaintDevice* device() const;
  QPointF toDevice(QPointF points) const;
  QSizeF toDevice(QSizeF points) const;
  QSizeF toPoints(QSizeF device) const;

 private:
  std::unique_ptr<QPrinter> printer_;
  QPainter painter_;
  QString fontName_;
  qreal fontSize_ = 12;
};

}  // namespace velmora::gui
