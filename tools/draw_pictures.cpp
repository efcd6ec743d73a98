// Draws the program's four pictures, each at its display size and at twice
// that size ("@2x", for high-DPI screens), into the directory given as the
// only argument:
//
//   draw_pictures <directory>
//
// The chart of "Parallel.png" plots the random eigenvalues of the reference
// table for 10 variables and 200 subjects against the eigenvalues of an
// example study of that size.
#include <array>
#include <cstdio>
#include <functional>

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include "engine/reference_tables.h"
#include "tools/emblem.h"

namespace {

using velmora::tools::drawEmblem;
using velmora::tools::kActualRed;
using velmora::tools::kFrameGreen;
using velmora::tools::kRandomBlue;

// Title, axis label and grid line colours shared by the drawings below.
const QColor kTitleBlue(0x1B, 0x4F, 0x9C);
const QColor kAxisGrey(0x55, 0x55, 0x55);
const QColor kGridGrey(0xE3, 0xE3, 0xE3);

// Ten factors: the chart plots one point per factor for each curve.
constexpr int kVariables = 10;
// Line of eigenvalue 1 at 200 subjects (column 2) in the block of 10 variables.
constexpr std::int64_t kFirstLine = 56 + 2;

// Eigenvalues of the correlation matrix of an example study of 10 variables
// and 200 subjects with two clear factors; they sum to 10.
constexpr std::array<double, kVariables> kActual = {3.62, 1.85, 1.12, 0.78, 0.64,
                                                    0.55, 0.47, 0.40, 0.32, 0.25};

std::array<double, kVariables> randomEigenvalues() {
  std::array<double, kVariables> values{};
  for (int i = 0; i < kVariables; ++i) {
    values[i] = velmora::TableEntry(velmora::Table::RandomEigenvalues, kFirstLine + 11 * std::int64_t{i});
  }
  return values;
}

// Tries the families in this order, with a generic sans-serif as the last resort, so the drawings
// look alike on machines with different fonts. The size is rounded to whole pixels.
QFont titleFont(double pixelSize) {
  QFont font;
  font.setFamilies(
      {QStringLiteral("Nimbus Sans"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
  font.setStyleHint(QFont::SansSerif);
  font.setBold(true);
  font.setPixelSize(qRound(pixelSize));
  return font;
}

// The main window's banner: emblem and name in the upper 39 pixels; the
// credit line covers the rest.
void drawMainTitle(QPainter& p) {
  // A 34-pixel emblem near the left edge, with the name to its right.
  drawEmblem(p, QRectF(8, 3, 34, 34));
  p.setFont(titleFont(26));
  p.setPen(kTitleBlue);
  p.drawText(QRectF(50, 0, 410, 40), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Velmora Analysis"));
  p.setPen(QPen(kFrameGreen, 2));
  // An underline from x 50 to 458 at y 36, just below the name.
  p.drawLine(QPointF(50, 36), QPointF(458, 36));
}

// A filled circle centred at (19, 11.5) with radius 10.5 spans x 8.5 to 29.5 and y 1 to 22, inside
// the 38 by 23 picture. The 22-pixel text box at (8, 1) centres the white "?" on the circle.
void drawQuestionMark(QPainter& p) {
  p.setPen(Qt::NoPen);
  p.setBrush(kTitleBlue);
  p.drawEllipse(QPointF(19, 11.5), 10.5, 10.5);
  QFont font = titleFont(17);
  p.setFont(font);
  p.setPen(Qt::white);
  p.drawText(QRectF(8, 1, 22, 22), Qt::AlignCenter, QStringLiteral("?"));
}

// The plot area runs from x 22 to 140 and from y 8 to 96. A scale top of 4 covers the largest
// example eigenvalue, 3.62.
void drawParallel(QPainter& p) {
  const QRectF plot(22, 8, 118, 88);
  const double yMax = 4.0;
  const auto point = [&](int i, double value) {
    // Each factor sits in the middle of its tenth of the width, and values rise from the bottom.
    // Factor 0 at value 2 gives (27.9, 52).
    return QPointF(plot.left() + (plot.width() * (i + 0.5)) / kVariables,
                   plot.bottom() - plot.height() * value / yMax);
  };
  p.fillRect(QRectF(0, 0, 147, 115), Qt::white);
  QFont small = titleFont(8);
  small.setBold(false);
  p.setFont(small);
  for (int v = 0; v <= 4; ++v) {
    const double y = plot.bottom() - plot.height() * v / yMax;
    p.setPen(QPen(kGridGrey, 0.8));
    // The line at 0 is left out because the x axis is drawn there.
    if (v > 0) p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
    p.setPen(kAxisGrey);
    p.drawText(QRectF(2, y - 6, 16, 12), Qt::AlignRight | Qt::AlignVCenter, QString::number(v));
  }
  // Labels only every third factor, showing 1, 4, 7 and 10, so they fit at 8 pixels.
  for (int i = 0; i < kVariables; i += 3) {
    const double x = point(i, 0).x();
    p.drawText(QRectF(x - 8, plot.bottom() + 2, 16, 10), Qt::AlignCenter, QString::number(i + 1));
  }
  p.setPen(QPen(kAxisGrey, 1.2));
  p.drawLine(plot.bottomLeft(), plot.topLeft());
  p.drawLine(plot.bottomLeft(), plot.bottomRight());

  const auto random = randomEigenvalues();
  std::array<QPointF, kVariables> randomPoints{};
  std::array<QPointF, kVariables> actualPoints{};
  for (int i = 0; i < kVariables; ++i) {
    randomPoints[i] = point(i, random[i]);
    actualPoints[i] = point(i, kActual[i]);
  }
  p.setPen(QPen(kRandomBlue, 1.4));
  p.drawPolyline(randomPoints.data(), kVariables);
  p.setPen(QPen(kActualRed, 1.4));
  p.drawPolyline(actualPoints.data(), kVariables);
  // Markers are drawn after both lines, so circles for random values and squares for the example
  // sit on top of the curves.
  p.setPen(Qt::NoPen);
  for (const QPointF& c : randomPoints) {
    p.setBrush(kRandomBlue);
    p.drawEllipse(c, 2.6, 2.6);
  }
  for (const QPointF& c : actualPoints) {
    p.setBrush(kActualRed);
    p.drawRect(QRectF(c.x() - 2.6, c.y() - 2.6, 5.2, 5.2));
  }
  p.setPen(kAxisGrey);
  p.drawText(QRectF(plot.left(), plot.bottom() + 9, plot.width(), 10), Qt::AlignCenter,
             QStringLiteral("Factor"));
}

// A smaller form of the main banner for the splash window: a 26-pixel emblem and the name only.
void drawSplashTitle(QPainter& p) {
  drawEmblem(p, QRectF(4, 2, 26, 26));
  p.setFont(titleFont(21));
  p.setPen(kTitleBlue);
  p.drawText(QRectF(36, 0, 204, 30), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Velmora Analysis"));
}

// The same drawing code in logical coordinates fills both files, because the painter is scaled by
// 1 for "<name>.png" and by 2 for "<name>@2x.png". The function returns false at the first file
// that cannot be written.
bool save(const QDir& dir, const char* name, QSize size, const std::function<void(QPainter&)>& draw) {
  for (int scale : {1, 2}) {
    QImage image(size * scale, QImage::Format_ARGB32_Premultiplied);
    // Anything a drawing leaves unpainted stays transparent; drawParallel paints its own white
    // background.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(scale, scale);
    draw(painter);
    painter.end();
    const QString file =
        QString::fromLatin1(name) + (scale == 2 ? QStringLiteral("@2x.png") : QStringLiteral(".png"));
    if (!image.save(dir.filePath(file))) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(dir.filePath(file)));
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char* argv[]) {
  // The QGuiApplication must exist before fonts are used for drawing text.
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: draw_pictures <directory>\n");
    return 2;
  }
  const QDir dir(QString::fromLocal8Bit(argv[1]));
  // The && chain stops at the first picture that fails, and main then returns 1. A wrong argument
  // count returns 2 before anything is drawn.
  const bool ok =
      save(dir, "MainTitle", {466, 47}, drawMainTitle) && save(dir, "quest", {38, 23}, drawQuestionMark) &&
      save(dir, "Parallel", {147, 115}, drawParallel) && save(dir, "SplashTitle", {244, 30}, drawSplashTitle);
  return ok ? 0 : 1;
}
