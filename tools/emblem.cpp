/*
 * Paints the emblem and its data-sheet overlay with a QPainter, deriving every length from the box
 * width so one routine serves every icon size. drawEmblem draws the framed white square and the
 * two series. drawDataSheet paints over the same box and first clears a transparent margin around
 * its sheet, so it is meant to follow drawEmblem. Both use the header's colours and draw thinner,
 * plainer shapes when detail is Faint.
 */
#include "tools/emblem.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace velmora::tools {
namespace {

// Moves each channel two thirds of the way toward white with integer division; a channel of 30
// becomes (30 + 510) / 3 = 180.
QColor pale(const QColor& colour) {
  return QColor((colour.red() + 2 * 255) / 3, (colour.green() + 2 * 255) / 3, (colour.blue() + 2 * 255) / 3);
}

}  // namespace

void drawEmblem(QPainter& p, const QRectF& box, EmblemDetail detail) {
  // Only the width is read, so every length and position scales with it; a box that is not square
  // is still drawn as a square of its width.
  const double w = box.width();
  // At least two pixels, so that the frame stays thick at the smallest sizes.
  const double frame = std::max(w * 0.09, 2.0);
  p.setPen(QPen(kFrameGreen, frame));
  p.setBrush(Qt::white);
  // The pen runs along the middle of the frame, so the frame stays inside.
  const double inset = std::max(w * 0.05, frame / 2);
  // The corner radius is given on both axes, so the corners stay circular.
  p.drawRoundedRect(box.adjusted(inset, inset, -inset, -inset), w * 0.18, w * 0.18);
  // Maps fractions of the width to points in the box; for a box at (0, 0) of width 64, at(0.25,
  // 0.25) is (16, 16).
  const auto at = [&](double x, double y) { return QPointF(box.left() + x * w, box.top() + y * w); };
  // Qt's y axis points down, so the red series starts high at y 0.25 and ends low at y 0.74, below
  // the blue series' 0.64.
  const std::array<QPointF, 4> red = {at(0.25, 0.25), at(0.42, 0.58), at(0.58, 0.70), at(0.75, 0.74)};
  const std::array<QPointF, 4> blue = {at(0.25, 0.48), at(0.42, 0.54), at(0.58, 0.60), at(0.75, 0.64)};
  // Faint draws one-pixel pale lines with no markers, blue first so that red lies on top, and
  // returns before the marker code.
  if (detail == EmblemDetail::Faint) {
    p.setPen(QPen(pale(kRandomBlue), 1.0));
    p.drawPolyline(blue.data(), int(blue.size()));
    p.setPen(QPen(pale(kActualRed), 1.0));
    p.drawPolyline(red.data(), int(red.size()));
    return;
  }
  // Both lines are drawn before any marker, so every marker lies on top of both lines.
  p.setPen(QPen(kRandomBlue, w * 0.045));
  p.drawPolyline(blue.data(), int(blue.size()));
  p.setPen(QPen(kActualRed, w * 0.045));
  p.drawPolyline(red.data(), int(red.size()));
  // Without a pen the markers are only filled, so no outline stroke makes them larger than their
  // 0.045 w half-size.
  p.setPen(Qt::NoPen);
  for (const QPointF& c : blue) {
    p.setBrush(kRandomBlue);
    p.drawEllipse(c, w * 0.045, w * 0.045);
  }
  for (const QPointF& c : red) {
    p.setBrush(kActualRed);
    // A square of side 0.09 w centred on the point, as wide as the round marker's diameter.
    p.drawRect(QRectF(c.x() - w * 0.045, c.y() - w * 0.045, w * 0.09, w * 0.09));
  }
}

void drawDataSheet(QPainter& p, const QRectF& box, EmblemDetail detail) {
  // With w = 64: side = round(24.32) = 24, outline = max(round(1.92), 1) = 2, and the sheet sits
  // round(1.28) = 1 pixel in from the box's right and bottom.
  const double w = box.width();
  // Whole pixels for the sheet's edges and lines, so that its grid stays
  // sharp at the small sizes instead of blurring into grey.
  const double side = std::round(w * 0.38);
  const double outline = std::max(std::round(w * 0.03), 1.0);
  const QRectF sheet(box.right() - std::round(w * 0.02) - side, box.bottom() - std::round(w * 0.02) - side,
                     side, side);
  const double radius = w * 0.04;

  // save and restore keep the composition mode, pen and brush changes below from reaching the
  // caller's painter.
  p.save();
  // Clear mode erases whatever lies under the shape, whatever the brush colour; the black brush
  // only makes the shape fill.
  p.setCompositionMode(QPainter::CompositionMode_Clear);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  const double margin = std::max(std::round(w * 0.04), 1.0);
  // Growing the radius by the margin keeps the cut's corners concentric with the sheet's.
  p.drawRoundedRect(sheet.adjusted(-margin, -margin, margin, margin), radius + margin, radius + margin);
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);

  p.setBrush(Qt::white);
  p.drawRoundedRect(sheet, radius, radius);
  const QRectF inside = sheet.adjusted(outline, outline, -outline, -outline);
  // About a quarter of the sheet; with side 24 the heading is round(6.24) = 6 pixels high.
  const double heading = std::max(std::round(side * 0.26), 1.0);
  // The heading is filled inside the outline, so the outline drawn last covers its edges.
  p.fillRect(QRectF(inside.left(), inside.top(), inside.width(), heading), kRandomBlue);
  if (detail == EmblemDetail::Full) {
    const double line = std::max(std::round(w * 0.015), 1.0);
    const QRectF body(inside.left(), inside.top() + heading, inside.width(), inside.height() - heading);
    for (int column = 1; column < 3; ++column) {
      // Columns sit at one and two thirds of the body's width, centred on that spot and rounded to
      // a whole pixel; they run from the top of the inside, through the heading.
      const double x = std::round(body.left() + body.width() * column / 3 - line / 2);
      p.fillRect(QRectF(x, inside.top(), line, inside.height()), kSheetGrey);
    }
    for (int row = 1; row < 3; ++row) {
      // Rows are drawn only inside the body, below the heading.
      const double y = std::round(body.top() + body.height() * row / 3 - line / 2);
      p.fillRect(QRectF(body.left(), y, body.width(), line), kSheetGrey);
    }
  }
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(kSheetGrey, outline));
  // The pen runs along the middle of the path, so insetting by half its width keeps the stroke
  // inside the sheet; it is drawn last so it covers the fills' edges.
  p.drawRoundedRect(sheet.adjusted(outline / 2, outline / 2, -outline / 2, -outline / 2), radius, radius);
  p.restore();
}

}  // namespace velmora::tools
