// The program's emblem, shared by the title pictures and the application
// icon: a small line chart in a rounded square with a thick green frame and a
// white plotting area. The icon of the data-file program (Velmora Study) is
// the same emblem with a data sheet at its lower right.
#pragma once

#include <QColor>
#include <QPainter>
#include <QRectF>

namespace velmora::tools {

inline const QColor kFrameGreen(0x2E, 0x8B, 0x3E);
inline const QColor kActualRed(0xD7, 0x26, 0x1E);
inline const QColor kRandomBlue(0x1A, 0x2F, 0x8F);
inline const QColor kSheetGrey(0x4A, 0x55, 0x60);

enum class EmblemDetail {
  Full,   // both series with their markers
  Faint,  // the frame, and only pale traces of the two series (tiny sizes)
};

// Draws the emblem into the square `box`. A red series with square markers
// falls steeply from the upper left and then runs flat near the bottom; a
// dark blue series with round markers falls gently and levels off; they
// cross a little left of the middle, so the red one ends below the blue one.
void drawEmblem(QPainter& p, const QRectF& box, EmblemDetail detail = EmblemDetail::Full);

// The data sheet over the lower right of an emblem drawn into `box`: a white
// sheet with a grey outline, a blue heading row and, in full detail, the
// lines of its columns and rows. A transparent margin cut around it keeps it
// apart from the frame and the chart beneath.
void drawDataSheet(QPainter& p, const QRectF& box, EmblemDetail detail = EmblemDetail::Full);

}  // namespace velmora::tools
