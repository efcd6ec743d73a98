// The splash as the program runs it, with its own period: nothing here
// shortens it. The run takes the whole period once.

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include "gui/picture_files.h"
#include "mainwindow/control_wnd.h"
#include "shell/about_wnd.h"
#include "shell/startup.h"

using velmora::AboutWnd;
using velmora::ControlWnd;

namespace {

// How long the splash may take at most before the test gives up: far more
// than its period, for a loaded machine. A passing run waits the period.
constexpr int kPatienceMs = 120000;

// The main window if it has been created, without creating it.
ControlWnd* existingMainWindow() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* window = qobject_cast<ControlWnd*>(widget)) return window;
  }
  return nullptr;
}

}  // namespace

class TestSplashPeriod : public QObject {
  Q_OBJECT

 private slots:
  void splashLastsFourSecondsAndEnds();
};

// The timer counts from the window's construction, which comes after the
// clock here starts: the splash cannot go sooner than 4 s after it. A
// precise timer never fires early (a coarse one may, by up to 5 %).
void TestSplashPeriod::splashLastsFourSecondsAndEnds() {
  velmora::gui::SetPictureDirectories({QStringLiteral(VELMORA_PICTURE_DIR)});
  velmora::startup::EarlyStartup();
  QElapsedTimer clock;
  clock.start();
  velmora::startup::LateStartup();
  AboutWnd* about = AboutWnd::instance();
  QVERIFY(about->isVisible());
  QCOMPARE(about->Timer1()->interval(), 4000);
  QCOMPARE(about->Timer1()->timerType(), Qt::PreciseTimer);
  QCOMPARE(existingMainWindow(), nullptr);
  QTRY_VERIFY_WITH_TIMEOUT(!about->isVisible(), kPatienceMs);
  const qint64 shown = clock.elapsed();
  qInfo("the splash went after %lld ms", shown);
  QVERIFY(shown >= 4000);
  QVERIFY(existingMainWindow() != nullptr);
  QVERIFY(existingMainWindow()->isVisible());
}

QTEST_MAIN(TestSplashPeriod)
#include "test_splash_period.moc"
