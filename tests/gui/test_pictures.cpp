/*
 * Tests picture lookup. SetPictureDirectories chooses where pictures are searched for. The named
 * accessors and LoadPicture return a shared Picture, which is empty when no file is found. The
 * tests check four things: a missing picture is searched for again on the next request; a found
 * one stays the same object after its files are deleted; a @2x file is preferred on a ratio-2
 * screen; and the build places the pictures beside the executable.
 */
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "gui/picture_files.h"
#include "gui/pictures.h"
#include "mainwindow/control_wnd.h"

namespace gui = velmora::gui;

namespace {

const QString kResources = QStringLiteral(VELMORA_PICTURE_DIR);

// QFile::copy fails if the source is missing or the target already exists, so callers check its
// result.
bool copyPicture(const QString& file, const QDir& to) {
  return QFile::copy(QDir(kResources).filePath(file), to.filePath(file));
}

}  // namespace

// Runs on a screen with a device pixel ratio of 2 (see main).
class TestPictures : public QObject {
  Q_OBJECT

 private slots:
  void missingPictureLeavesTheCanvasEmptyAndIsLookedUpAgain();
  void foundPictureIsKeptForTheRun();
  void highResolutionVersionIsPreferred_data();
  void highResolutionVersionIsPreferred();
  void buildPutsThePicturesBesideTheExecutable();
};

void TestPictures::missingPictureLeavesTheCanvasEmptyAndIsLookedUpAgain() {
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  gui::SetPictureDirectories({dir.path()});
  // The first request fails on the empty directory; the later success after the copy shows that a
  // miss is not remembered.
  QVERIFY(!gui::quest1());
  {
    velmora::ControlWnd window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(!window.Canvas1()->backdrop());
    QVERIFY(!window.Canvas2()->backdrop());
    const QImage canvas = window.Canvas2()->grab().toImage();
    // With no backdrop, the middle of the canvas grabs as plain white.
    QCOMPARE(canvas.pixelColor(canvas.width() / 2, canvas.height() / 2), QColor(Qt::white));
  }
  QVERIFY(copyPicture(QStringLiteral("quest.png"), QDir(dir.path())));
  const gui::Picture found = gui::quest1();
  QVERIFY(found);
  QCOMPARE(found->deviceIndependentSize(), QSizeF(38, 23));
  {
    velmora::ControlWnd window;
    // A new window gets the very same shared picture for Canvas2, compared as a pointer, while
    // Canvas1 stays empty.
    QCOMPARE(window.Canvas2()->backdrop(), found);
    QVERIFY(!window.Canvas1()->backdrop());
    const QImage canvas = window.Canvas2()->grab().toImage();
    QVERIFY(canvas.pixelColor(canvas.width() / 2, canvas.height() / 2) != QColor(Qt::white));
  }
  gui::SetPictureDirectories({});
}

void TestPictures::foundPictureIsKeptForTheRun() {
  QTemporaryDir dir;
  gui::SetPictureDirectories({dir.path()});
  for (const char* file : {"Parallel.png", "SplashTitle.png"})
    QVERIFY(copyPicture(QString::fromLatin1(file), dir.path()));
  const gui::Picture parallel = gui::Parallel();
  const gui::Picture splash = gui::SplashTitle();
  QVERIFY(parallel);
  QVERIFY(splash);
  QCOMPARE(parallel->deviceIndependentSize(), QSizeF(147, 115));
  QCOMPARE(splash->deviceIndependentSize(), QSizeF(244, 30));
  // Equal pointers after the files are deleted show that found pictures are kept for the run, not
  // reloaded.
  QVERIFY(dir.remove());
  QCOMPARE(gui::Parallel(), parallel);
  QCOMPARE(gui::SplashTitle(), splash);
  gui::SetPictureDirectories({});
}

void TestPictures::highResolutionVersionIsPreferred_data() {
  QTest::addColumn<QStringList>("files");
  QTest::addColumn<qreal>("ratio");
  QTest::newRow("both versions") << QStringList{"MainTitle.png", "MainTitle@2x.png"} << 2.0;
  QTest::newRow("single size only") << QStringList{"MainTitle.png"} << 1.0;
}

void TestPictures::highResolutionVersionIsPreferred() {
  QFETCH(QStringList, files);
  QFETCH(qreal, ratio);
  QCOMPARE(qApp->devicePixelRatio(), 2.0);
  QTemporaryDir dir;
  for (const QString& file : files) QVERIFY(copyPicture(file, dir.path()));
  gui::SetPictureDirectories({dir.path()});
  const gui::Picture picture = gui::LoadPicture(QStringLiteral("MainTitle.png"));
  // The directories are reset before the checks, because a failing QVERIFY returns early and would
  // otherwise leave the temporary directory configured.
  gui::SetPictureDirectories({});
  QVERIFY(picture);
  QCOMPARE(picture->devicePixelRatio(), ratio);
  QCOMPARE(picture->deviceIndependentSize(), QSizeF(466, 47));
}

void TestPictures::buildPutsThePicturesBesideTheExecutable() {
  // This test comes last, after the others have set an empty list, so it checks that the
  // executable's directory is then the first one searched.
  QCOMPARE(gui::PictureDirectories().value(0), QCoreApplication::applicationDirPath());
  for (const char* file : {"MainTitle.png", "quest.png", "Parallel.png", "SplashTitle.png"}) {
    QVERIFY2(gui::LoadPicture(QString::fromLatin1(file)), file);
  }
}

int main(int argc, char* argv[]) {
  // This must be set before QApplication is built, because the scale factor is read at startup; it
  // gives the ratio of 2 that the tests check.
  qputenv("QT_SCALE_FACTOR", "2");
  QApplication app(argc, argv);
  TestPictures test;
  return QTest::qExec(&test, argc, argv);
}

#include "test_pictures.moc"
