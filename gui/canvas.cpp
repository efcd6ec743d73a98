/*
 * A plain widget that paints its backdrop and turns mouse presses into mouseDown signals;
 * setBackdrop schedules the repaint.
 */
#include "gui/canvas.h"

#include <QMouseEvent>
#include <QPainter>

namespace velmora::gui {

Canvas::Canvas(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::NoFocus);
}

void Canvas::setBackdrop(Picture picture) {
  backdrop_ = std::move(picture);
  update();
}

void Canvas::paintEvent(QPaintEvent*) {
  // An empty or null picture paints nothing, so the widget stays transparent.
  if (!backdrop_ || backdrop_->isNull()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(QPointF(0, 0), *backdrop_);
}

void Canvas::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  emit mouseDown(at.x(), at.y());
  // Accepting the event stops the press from reaching the parent widget.
  event->accept();
}

}  // namespace velmora::gui
