// Draws the application icons into the directory given as the only argument:
//
//   draw_icon <directory>
//
// It writes "velmora-<size>.png" for 16, 32, 48 and 256 pixels (the desktop
// icon theme and the window icon) and "velmora.ico" for Windows: 48, 32 and
// 16 pixels with 8-bit palettes and a 1-bit mask, then 256, 48, 32 and 16
// pixels with 32 bits and alpha, all uncompressed bitmaps. Velmora Study's
// icon, the emblem with a data sheet, goes to "velmora-study-<size>.png" at
// the same sizes.
#include <cstdio>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "tools/emblem.h"
#include "tools/icon_file.h"

namespace {

using velmora::tools::EmblemDetail;

constexpr int kSizes[] = {16, 32, 48, 256};

enum class Program { Analysis, Study };

QImage drawIcon(int size, Program program = Program::Analysis) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  // At 16 pixels the markers would only blur the chart into the frame.
  const EmblemDetail detail = size <= 16 ? EmblemDetail::Faint : EmblemDetail::Full;
  const QRectF box(0, 0, size, size);
  velmora::tools::drawEmblem(painter, box, detail);
  if (program == Program::Study) velmora::tools::drawDataSheet(painter, box, detail);
  painter.end();
  return image.convertToFormat(QImage::Format_ARGB32);
}

bool savePng(const QImage& image, const QString& path) {
  if (image.save(path)) return true;
  std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
  return false;
}

bool write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()) return true;
  std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
  return false;
}

}  // namespace

int main(int argc, char* argv[]) {
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: draw_icon <directory>\n");
    return 2;
  }
  const QDir dir(QString::fromLocal8Bit(argv[1]));
  for (int size : kSizes) {
    if (!savePng(drawIcon(size), dir.filePath(QStringLiteral("velmora-%1.png").arg(size))) ||
        !savePng(drawIcon(size, Program::Study),
                 dir.filePath(QStringLiteral("velmora-study-%1.png").arg(size))))
      return 1;
  }
  const QByteArray ico = velmora::tools::iconFile({{drawIcon(48), 8},
                                                   {drawIcon(32), 8},
                                                   {drawIcon(16), 8},
                                                   {drawIcon(256), 32},
                                                   {drawIcon(48), 32},
                                                   {drawIcon(32), 32},
                                                   {drawIcon(16), 32}});
  return write(dir.filePath(QStringLiteral("velmora.ico")), ico) ? 0 : 1;
}
