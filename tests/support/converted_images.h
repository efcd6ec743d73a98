// Compares an image that went through Qt's conversions (a QIcon's pixmap, a
// premultiplied image read back) with the image it came from.
//
// Qt stores translucent pixels premultiplied by their alpha and divides the
// colour out again on the way back. How that division rounds depends on the
// processor: Qt picks its code for the vector instructions it finds at run
// time (SSE4, AVX2, AVX-512), and the paths round halfway cases differently.
// A colour channel of a translucent pixel may therefore come back one unit
// off on one machine and exact on another. Opaque pixels are never divided, and alpha is
// never changed, so those are compared exactly; a fully transparent pixel has
// no colour to compare. The result then holds on any processor.
#pragma once

#include <cstdlib>

#include <QImage>
#include <QString>

// Empty when `actual` matches `expected` as above; otherwise names the first
// pixel that does not, with both values.
inline QString convertedImageDifference(const QImage& actualImage, const QImage& expectedImage) {
  if (actualImage.size() != expectedImage.size()) {
    return QStringLiteral("size %1 x %2, expected %3 x %4")
        .arg(actualImage.width())
        .arg(actualImage.height())
        .arg(expectedImage.width())
        .arg(expectedImage.height());
  }
  const QImage actual = actualImage.convertToFormat(QImage::Format_ARGB32);
  const QImage expected = expectedImage.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < actual.height(); ++y) {
    for (int x = 0; x < actual.width(); ++x) {
      const QRgb a = actual.pixel(x, y);
      const QRgb e = expected.pixel(x, y);
      const int alpha = qAlpha(e);
      const int tolerance = alpha == 255 ? 0 : 1;
      const bool same = qAlpha(a) == alpha && (alpha == 0 || (std::abs(qRed(a) - qRed(e)) <= tolerance &&
                                                              std::abs(qGreen(a) - qGreen(e)) <= tolerance &&
                                                              std::abs(qBlue(a) - qBlue(e)) <= tolerance));
      if (!same) {
        return QStringLiteral("pixel (%1, %2) is #%3, expected #%4")
            .arg(x)
            .arg(y)
            .arg(a, 8, 16, QLatin1Char('0'))
            .arg(e, 8, 16, QLatin1Char('0'));
      }
    }
  }
  return {};
}
