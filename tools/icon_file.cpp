#include "tools/icon_file.h"

#include <QtEndian>

namespace velmora::tools {
namespace {

constexpr int kDirectoryHeaderSize = 6;
constexpr int kDirectoryEntrySize = 16;
constexpr int kBitmapHeaderSize = 40;
constexpr int kPaletteSize = 256;

void putU16(QByteArray& out, quint16 value) {
  char bytes[2];
  qToLittleEndian(value, bytes);
  out.append(bytes, 2);
}

void putU32(QByteArray& out, quint32 value) {
  char bytes[4];
  qToLittleEndian(value, bytes);
  out.append(bytes, 4);
}

bool transparentAt(const QImage& argb, int x, int y) {
  return qAlpha(argb.pixel(x, y)) < 128;
}

// Rows of the AND mask, bottom row first, one bit per pixel (1 = the screen
// shows through), each row padded to a multiple of 32 bits.
QByteArray andMask(const QImage& argb) {
  const int rowBytes = (argb.width() + 31) / 32 * 4;
  QByteArray mask;
  for (int y = argb.height() - 1; y >= 0; --y) {
    QByteArray row(rowBytes, '\0');
    for (int x = 0; x < argb.width(); ++x) {
      if (transparentAt(argb, x, y)) row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
    }
    mask.append(row);
  }
  return mask;
}

// Palette and pixel indices, bottom row first; rows padded to 4 bytes.
QByteArray paletteAndPixels(const QImage& indexed) {
  QByteArray out;
  const QList<QRgb> colours = indexed.colorTable();
  for (int i = 0; i < kPaletteSize; ++i) {
    const QRgb c = i < colours.size() ? colours[i] : 0;
    out.append(char(qBlue(c))).append(char(qGreen(c))).append(char(qRed(c))).append('\0');
  }
  const int rowBytes = (indexed.width() + 3) / 4 * 4;
  for (int y = indexed.height() - 1; y >= 0; --y) {
    QByteArray row(rowBytes, '\0');
    for (int x = 0; x < indexed.width(); ++x) row[x] = char(indexed.pixelIndex(x, y));
    out.append(row);
  }
  return out;
}

// Blue, green, red and alpha (not premultiplied), bottom row first.
QByteArray truecolourPixels(const QImage& argb) {
  QByteArray out;
  for (int y = argb.height() - 1; y >= 0; --y) {
    for (int x = 0; x < argb.width(); ++x) {
      const QRgb c = argb.pixel(x, y);
      out.append(char(qBlue(c))).append(char(qGreen(c))).append(char(qRed(c))).append(char(qAlpha(c)));
    }
  }
  return out;
}

// One image as stored in the file: a bitmap header whose height counts the
// colour rows and the mask rows together, then colours, then the mask.
QByteArray bitmap(const IconImage& icon) {
  const QImage argb = icon.image.convertToFormat(QImage::Format_ARGB32);
  const QByteArray colours =
      icon.bitsPerPixel == 8 ? paletteAndPixels(toPaletteImage(icon.image)) : truecolourPixels(argb);
  const QByteArray mask = andMask(argb);
  const int paletteBytes = icon.bitsPerPixel == 8 ? kPaletteSize * 4 : 0;
  QByteArray out;
  putU32(out, kBitmapHeaderSize);
  putU32(out, quint32(argb.width()));
  putU32(out, quint32(argb.height() * 2));
  putU16(out, 1);  // planes
  putU16(out, quint16(icon.bitsPerPixel));
  putU32(out, 0);  // uncompressed
  putU32(out, quint32(colours.size() - paletteBytes + mask.size()));
  putU32(out, 0);
  putU32(out, 0);
  putU32(out, icon.bitsPerPixel == 8 ? kPaletteSize : 0);
  putU32(out, 0);
  return out + colours + mask;
}

}  // namespace

QImage toPaletteImage(const QImage& image) {
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  QImage opaque(argb.size(), QImage::Format_RGB32);
  for (int y = 0; y < argb.height(); ++y) {
    for (int x = 0; x < argb.width(); ++x) {
      const QRgb c = argb.pixel(x, y);
      const int a = qAlpha(c);
      const auto onWhite = [a](int channel) { return (channel * a + 255 * (255 - a) + 127) / 255; };
      opaque.setPixel(x, y,
                      transparentAt(argb, x, y)
                          ? qRgb(0, 0, 0)
                          : qRgb(onWhite(qRed(c)), onWhite(qGreen(c)), onWhite(qBlue(c))));
    }
  }
  return opaque.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
}

QByteArray iconFile(const QList<IconImage>& images) {
  QByteArray header;
  putU16(header, 0);  // reserved
  putU16(header, 1);  // icon
  putU16(header, quint16(images.size()));
  QByteArray data;
  quint32 offset = quint32(kDirectoryHeaderSize + kDirectoryEntrySize * images.size());
  for (const IconImage& icon : images) {
    const QByteArray stored = bitmap(icon);
    const int size = icon.image.width();
    header.append(char(size >= 256 ? 0 : size));  // width, 0 meaning 256
    header.append(char(size >= 256 ? 0 : size));  // height
    header.append('\0');                          // colour count, 0 for 256 colours and more
    header.append('\0');                          // reserved
    putU16(header, 1);                            // planes
    putU16(header, quint16(icon.bitsPerPixel));
    putU32(header, quint32(stored.size()));
    putU32(header, offset);
    offset += quint32(stored.size());
    data.append(stored);
  }
  return header + data;
}

}  // namespace velmora::tools
