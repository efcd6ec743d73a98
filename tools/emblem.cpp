#include "tools/emblem.h"

#include <algorithm>
#include <array>

namespace velmora::tools {
namespace {

QColor pale(const QColor& colour) {
  return QColor((colour.red() + 2 * 255) / 3, (colour.green() + 2 * 255) / 3, (colour.blue() + 2 * 255) / 3);
}

}  // namespace

void drawEmblem(QPainter& p, const QRectF& box, EmblemDetail detail) {
  const double w = box.width();
  // At least two pixels, so that the frame stays thick at the smallest sizes.
  const double frame = std::max(w * 0.09, 2.0);
  p.setPen(QPen(kFrameGreen, frame));
  p.setBrush(Qt::white);
  // The pen runs along the middle of the frame, so the frame stays inside.
  const double inset = std::max(w * 0.05, frame / 2);
  p.drawRoundedRect(box.adjusted(inset, inset, -inset, -inset), w * 0.18, w * 0.18);
  const auto at = [&](double x, double y) { return QPointF(box.left() + x * w, box.top() + y * w); };
  const std::array<QPointF, 4> red = {at(0.25, 0.25), at(0.42, 0.58), at(0.58, 0.70), at(0.75, 0.74)};
  const std::array<QPointF, 4> blue = {at(0.25, 0.48), at(0.42, 0.54), at(0.58, 0.60), at(0.75, 0.64)};
  if (detail == EmblemDetail::Faint) {
    p.setPen(QPen(pale(kRandomBlue), 1.0));
    p.drawPolyline(blue.data(), int(blue.size()));
    p.setPen(QPen(pale(kActualRed), 1.0));
    p.drawPolyline(red.data(), int(red.size()));
    return;
  }
  p.setPen(QPen(kRandomBlue, w * 0.045));
  p.drawPolyline(blue.data(), int(blue.size()));
  p.setPen(QPen(kActualRed, w * 0.045));
  p.drawPolyline(red.data(), int(red.size()));
  p.setPen(Qt::NoPen);
  for (const QPointF& c : blue) {
    p.setBrush(kRandomBlue);
    p.drawEllipse(c, w * 0.045, w * 0.045);
  }
  for (const QPointF& c : red) {
    p.setBrush(kActualRed);
    p.drawRect(QRectF(c.x() - w * 0.045, c.y() - w * 0.045, w * 0.09, w * 0.09));
  }
}

}  // namespace velmora::tools
