// The application icon: the drawn images, the Windows icon file made from
// them, and where the program finds the icon at run time.
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>

#include "mainwindow/control_wnd.h"
#include "shell/about_wnd.h"
#include "shell/app_icon.h"
#include "shell/startup.h"
#include "tests/support/converted_images.h"
#include "tests/support/icon_images.h"

namespace {

const QDir kResources(QStringLiteral(VELMORA_PICTURE_DIR));
const QColor kGreen(0x2E, 0x8B, 0x3E);
const QColor kRed(0xD7, 0x26, 0x1E);
const QColor kBlue(0x1A, 0x2F, 0x8F);

QImage drawnIcon(int size) {
  return QImage(kResources.filePath(QStringLiteral("velmora-%1.png").arg(size)))
      .convertToFormat(QImage::Format_ARGB32);
}

bool copyIcon(int size, const QString& to) {
  return QDir().mkpath(QFileInfo(to).path()) &&
         QFile::copy(kResources.filePath(QStringLiteral("velmora-%1.png").arg(size)), to);
}

// The colours of a 32-bit bitmap image exactly as the file stores them (blue,
// green, red, alpha, not premultiplied, bottom row first), decoded here rather
// than by Qt, so that no conversion of Qt's touches them; null when the image
// is not such a bitmap or the file ends early.
QImage truecolourImage(const QByteArray& file, const IconImageInfo& info) {
  const int width = info.bitmapWidth;
  const int height = info.bitmapHeight / 2;
  const qint64 start = info.offset + info.headerSize;
  if (info.png || info.bitmapBitCount != 32 || width <= 0 || height <= 0 ||
      start + qint64(width) * height * 4 > file.size())
    return {};
  QImage image(width, height, QImage::Format_ARGB32);
  for (int row = 0; row < height; ++row) {
    const auto* bytes = reinterpret_cast<const uchar*>(file.constData() + start + qint64(row) * width * 4);
    for (int x = 0; x < width; ++x, bytes += 4) {
      image.setPixel(x, height - 1 - row, qRgba(bytes[2], bytes[1], bytes[0], bytes[3]));
    }
  }
  return image;
}

}  // namespace

class TestAppIcon : public QObject {
  Q_OBJECT

 private slots:
  void largeIconShowsTheChart_data();
  void largeIconShowsTheChart();
  void smallestIconKeepsOnlyTheFrameAndFaintTraces();
  void windowsIconHoldsSevenBitmaps();
  void iconIsFoundForTheExecutable_data();
  void iconIsFoundForTheExecutable();
  void bothWindowsShowTheIcon();
};

void TestAppIcon::largeIconShowsTheChart_data() {
  QTest::addColumn<QPointF>("at");  // fraction of the icon's width
  QTest::addColumn<QColor>("colour");
  QTest::newRow("corner outside the rounded square") << QPointF(0.01, 0.01) << QColor(Qt::transparent);
  QTest::newRow("top of the frame") << QPointF(0.5, 0.05) << kGreen;
  QTest::newRow("left of the frame") << QPointF(0.05, 0.5) << kGreen;
  QTest::newRow("plotting area") << QPointF(0.5, 0.3) << QColor(Qt::white);
  QTest::newRow("red starts high at the left") << QPointF(0.25, 0.25) << kRed;
  QTest::newRow("blue starts lower at the left") << QPointF(0.25, 0.48) << kBlue;
  QTest::newRow("blue ends above") << QPointF(0.75, 0.64) << kBlue;
  QTest::newRow("red ends below") << QPointF(0.75, 0.74) << kRed;
}

void TestAppIcon::largeIconShowsTheChart() {
  QFETCH(QPointF, at);
  QFETCH(QColor, colour);
  for (int size : {32, 48, 256}) {
    const QImage icon = drawnIcon(size);
    QCOMPARE(icon.size(), QSize(size, size));
    const QColor found = icon.pixelColor(int(at.x() * size), int(at.y() * size));
    if (colour.alpha() == 0) {
      QCOMPARE(found.alpha(), 0);
    } else {
      QCOMPARE(found, colour);
    }
  }
}

void TestAppIcon::smallestIconKeepsOnlyTheFrameAndFaintTraces() {
  const QImage icon = drawnIcon(16);
  QCOMPARE(icon.size(), QSize(16, 16));
  QCOMPARE(icon.pixelColor(8, 1), kGreen);
  int traces = 0;
  for (int y = 3; y < 13; ++y) {
    for (int x = 3; x < 13; ++x) {
      const QColor c = icon.pixelColor(x, y);
      QVERIFY2(c != kRed && c != kBlue, "full-strength series colour in the 16-pixel icon");
      if (c != QColor(Qt::white) && c.saturation() > 0) ++traces;
    }
  }
  QVERIFY2(traces >= 8, "no trace of the series in the 16-pixel icon");
}

void TestAppIcon::windowsIconHoldsSevenBitmaps() {
  QFile file(kResources.filePath(QStringLiteral("velmora.ico")));
  QVERIFY(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  const QList<IconImageInfo> images = readIconImages(bytes);
  compareWithApplicationIcon(images);
  if (QTest::currentTestFailed()) return;
  // The 32-bit images hold the drawn pictures byte for byte: both files were
  // written from the same drawing, and neither side goes through Qt here.
  for (int i = 3; i < 7; ++i) {
    const QImage stored = truecolourImage(bytes, images[i]);
    QVERIFY(!stored.isNull());
    QCOMPARE(stored, drawnIcon(images[i].width));
  }
  // Qt's own reader finds the seven images and gives back the drawn picture
  // from the 256-pixel one, within the rounding of its conversions.
  QImageReader reader(file.fileName(), "ICO");
  QCOMPARE(reader.imageCount(), 7);
  QVERIFY(reader.jumpToImage(3));
  const QString difference = convertedImageDifference(reader.read(), drawnIcon(256));
  QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void TestAppIcon::iconIsFoundForTheExecutable_data() {
  QTest::addColumn<QString>("executableDir");
  QTest::addColumn<QString>("iconPattern");
  QTest::newRow("build tree: beside the executable") << "build"
                                                     << "build/velmora-%1.png";
  QTest::newRow("installed prefix: the icon theme")
      << "prefix/bin"
      << "prefix/share/icons/hicolor/%1x%1/apps/org.velmora.velmora.png";
}

void TestAppIcon::iconIsFoundForTheExecutable() {
  QFETCH(QString, executableDir);
  QFETCH(QString, iconPattern);
  QTemporaryDir root;
  QVERIFY(root.isValid());
  QVERIFY(QDir(root.path()).mkpath(executableDir));
  for (int size : {16, 32, 48, 256}) QVERIFY(copyIcon(size, root.filePath(iconPattern.arg(size))));
  const QIcon icon = velmora::ApplicationIcon(QDir(root.filePath(executableDir)));
  QCOMPARE(icon.availableSizes(), (QList<QSize>{{16, 16}, {32, 32}, {48, 48}, {256, 256}}));
  const QString difference = convertedImageDifference(icon.pixmap(QSize(48, 48)).toImage(), drawnIcon(48));
  QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

// This test runs from the build directory, where the build puts the icon
// files beside the executables.
void TestAppIcon::bothWindowsShowTheIcon() {
  velmora::startup::EarlyStartup();
  velmora::startup::LateStartup();
  QCOMPARE(QGuiApplication::desktopFileName(), QString::fromLatin1(velmora::kApplicationIconName));
  const QList<QWidget*> windows = {velmora::AboutWnd::instance(), velmora::ControlWnd::instance()};
  for (QWidget* window : windows) {
    const QIcon icon = window->windowIcon();
    QCOMPARE(icon.availableSizes(), (QList<QSize>{{16, 16}, {32, 32}, {48, 48}, {256, 256}}));
    const QString difference =
        convertedImageDifference(icon.pixmap(QSize(256, 256)).toImage(), drawnIcon(256));
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
  }
}

QTEST_MAIN(TestAppIcon)
#include "test_app_icon.moc"
