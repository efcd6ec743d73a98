// Writes Windows icon files (.ico) whose images are all uncompressed
// bitmaps: 8 bits per pixel with a 256-colour palette and a 1-bit
// transparency mask, or 32 bits per pixel with an alpha channel.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>

namespace velmora::tools {

struct IconImage {
  QImage image;      // square, 1 to 256 pixels wide, any format
  int bitsPerPixel;  // 8 or 32
};

// Reduces `image` to at most 256 colours for an 8-bit icon image. Pixels
// less than half opaque become transparent (black, masked); the rest are
// laid on white.
QImage toPaletteImage(const QImage& image);

// The whole .ico file, with the images in the order given.
QByteArray iconFile(const QList<IconImage>& images);

}  // namespace velmora::tools
