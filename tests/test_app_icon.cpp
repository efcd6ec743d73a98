// The application icon: the drawn images, the Windows icon file made from
// them, and where the program finds the icon at run time.
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>

#include "about_wnd.h"
#include "app_icon.h"
#include "control_wnd.h"
#include "startup.h"
#include "icon_images.h"

namespace {

// Directory of the drawn PNG images and the .ico file, fixed when the test is built.
const QDir kResources(QStringLiteral(VELMORA_PICTURE_DIR));
// The frame and series colours, compared exactly against single pixels.
const QColor kGreen(0x2E, 0x8B, 0x3E);
const QColor kRed(0xD7, 0x26, 0x1E);
const QColor kBlue(0x1A, 0x2F, 0x8F);

// Converting to ARGB32 lets images from different readers compare equal. A missing file gives a
// null image, which fails the size checks.
QImage drawnIcon(int size) {
  return QImage(kResources.filePath(QStringLiteral("velmora-%1.png").arg(size)))
      .convertToFormat(QImage::Format_ARGB32);
}

// Parent directories are created first because the icon patterns reach several levels deep.
// QFile::copy fails if the target already exists.
bool copyIcon(int size, const QString& to) {
  return QDir().mkpath(QFileInfo(to).path()) &&
         QFile::copy(kResources.filePath(QStringLiteral("velmora-%1.png").arg(size)), to);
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

// Points are fractions of the side, scaled for each size and truncated. For example, (0.25, 0.48)
// lands on pixel (12, 23) at 48 and (8, 15) at 32.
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
    // For the transparent corner only alpha is compared, since a fully transparent pixel may carry
    // any colour channels.
    if (colour.alpha() == 0) {
      QCOMPARE(found.alpha(), 0);
    } else {
      QCOMPARE(found, colour);
    }
  }
}

// The inner 10×10 square, x and y from 3 to 12, must hold no full-strength red or blue. It must
// still hold at least 8 tinted pixels, meaning pixels that are not white and have a saturation
// above zero.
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
  compareWithApplicationIcon(readIconImages(file.readAll()));
  // A failed QCOMPARE inside the helper returns only from the helper, so the failure is checked
  // here before going on.
  if (QTest::currentTestFailed()) return;
  // Qt's own reader gives back the drawn picture from the 32-bit image.
  QImageReader reader(file.fileName(), "ICO");
  QCOMPARE(reader.imageCount(), 7);
  // Index 3 is the fourth image, the 256-pixel 32-bit one in the order compareWithApplicationIcon
  // expects.
  QVERIFY(reader.jumpToImage(3));
  QCOMPARE(reader.read().convertToFormat(QImage::Format_ARGB32), drawnIcon(256));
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
  // %1 is filled with each size, so every layout gets the four images at the paths ApplicationIcon
  // is expected to search.
  for (int size : {16, 32, 48, 256}) QVERIFY(copyIcon(size, root.filePath(iconPattern.arg(size))));
  const QIcon icon = velmora::ApplicationIcon(QDir(root.filePath(executableDir)));
  QCOMPARE(icon.availableSizes(), (QList<QSize>{{16, 16}, {32, 32}, {48, 48}, {256, 256}}));
  QCOMPARE(icon.pixmap(QSize(48, 48)).toImage().convertToFormat(QImage::Format_ARGB32), drawnIcon(48));
}

// This test runs from the build directory, where the build puts the icon
// files beside the executables.
void TestAppIcon::bothWindowsShowTheIcon() {
  // Both startup phases run here, before the two window instances are fetched.
  velmora::startup::EarlyStartup();
  velmora::startup::LateStartup();
  QCOMPARE(QGuiApplication::desktopFileName(), QString::fromLatin1(velmora::kApplicationIconName));
  const QList<QWidget*> windows = {velmora::AboutWnd::instance(), velmora::ControlWnd::instance()};
  for (QWidget* window : windows) {
    const QIcon icon = window->windowIcon();
    QCOMPARE(icon.availableSizes(), (QList<QSize>{{16, 16}, {32, 32}, {48, 48}, {256, 256}}));
    QCOMPARE(icon.pixmap(QSize(256, 256)).toImage().convertToFormat(QImage::Format_ARGB32), drawnIcon(256));
  }
}

QTEST_MAIN(TestAppIcon)
#include "test_app_icon.moc"
