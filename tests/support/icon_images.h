// Reads the image directory of a Windows icon file (.ico): for each image its
// size as the directory states it and, from the stored image itself, whether
// it is a PNG or a bitmap and the bitmap's header fields.
#pragma once

#include <QByteArray>
#include <QList>
#include <QTest>
#include <QtEndian>

struct IconImageInfo {
  int width = 0;  // from the directory entry, 0 read as 256
  int height = 0;
  int bitCount = 0;
  bool png = false;
  // The bitmap header, when the image is a bitmap.
  int headerSize = 0;
  int bitmapWidth = 0;
  int bitmapHeight = 0;  // colour rows and mask rows together
  int bitmapBitCount = 0;
  int compression = -1;
  qint64 storedSize = 0;
  qint64 offset = 0;        // of the stored image in the file
  qint64 expectedSize = 0;  // header, palette, colours and mask of an uncompressed bitmap
};

inline QList<IconImageInfo> readIconImages(const QByteArray& file) {
  const auto u16 = [&](qint64 at) {
    return at + 2 <= file.size() ? qFromLittleEndian<quint16>(file.constData() + at) : 0;
  };
  const auto u32 = [&](qint64 at) {
    return at + 4 <= file.size() ? qFromLittleEndian<quint32>(file.constData() + at) : 0u;
  };
  QList<IconImageInfo> images;
  if (file.size() < 6 || u16(0) != 0 || u16(2) != 1) return images;
  for (int i = 0; i < u16(4); ++i) {
    const qint64 entry = 6 + 16 * i;
    IconImageInfo info;
    info.width = quint8(file.at(entry)) == 0 ? 256 : quint8(file.at(entry));
    info.height = quint8(file.at(entry + 1)) == 0 ? 256 : quint8(file.at(entry + 1));
    info.bitCount = u16(entry + 6);
    info.storedSize = u32(entry + 8);
    const qint64 offset = u32(entry + 12);
    info.offset = offset;
    info.png = file.mid(offset, 8) == QByteArray("\x89PNG\r\n\x1a\n", 8);
    if (!info.png) {
      info.headerSize = int(u32(offset));
      info.bitmapWidth = int(u32(offset + 4));
      info.bitmapHeight = int(u32(offset + 8));
      info.bitmapBitCount = u16(offset + 14);
      info.compression = int(u32(offset + 16));
      const qint64 w = info.bitmapWidth;
      const qint64 h = info.bitmapHeight / 2;
      const qint64 palette = info.bitmapBitCount <= 8 ? (qint64(1) << info.bitmapBitCount) * 4 : 0;
      const qint64 colourRow = (w * info.bitmapBitCount + 31) / 32 * 4;
      const qint64 maskRow = (w + 31) / 32 * 4;
      info.expectedSize = info.headerSize + palette + (colourRow + maskRow) * h;
    }
    images.append(info);
  }
  return images;
}

// Checks that `images` are the seven images of the application icon, in
// order, each an uncompressed bitmap of its size and depth.
inline void compareWithApplicationIcon(const QList<IconImageInfo>& images) {
  const QList<QPair<int, int>> expected = {{48, 8},  {32, 8},  {16, 8}, {256, 32},
                                           {48, 32}, {32, 32}, {16, 32}};
  QCOMPARE(images.size(), expected.size());
  for (int i = 0; i < images.size(); ++i) {
    const IconImageInfo& image = images[i];
    const auto [size, bits] = expected[i];
    QVERIFY2(!image.png, qPrintable(QStringLiteral("image %1 is a PNG").arg(i + 1)));
    QCOMPARE(image.width, size);
    QCOMPARE(image.height, size);
    QCOMPARE(image.bitCount, bits);
    QCOMPARE(image.headerSize, 40);
    QCOMPARE(image.bitmapWidth, size);
    QCOMPARE(image.bitmapHeight, 2 * size);
    QCOMPARE(image.bitmapBitCount, bits);
    QCOMPARE(image.compression, 0);
    QCOMPARE(image.storedSize, image.expectedSize);
  }
}
