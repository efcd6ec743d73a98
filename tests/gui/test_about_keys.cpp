// The About/splash window under real keys: key presses sent to the X
// server (xdotool), through the window manager, as a person types them
// (see with_x_display.sh). Modifiers alone leave the splash up, Ctrl+Q quits
// from it, and Alt+F4 closes the About window and nothing else.

#include <functional>

#include <QApplication>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include "gui/picture_files.h"
#include "mainwindow/control_wnd.h"
#include "shell/about_wnd.h"
#include "shell/startup.h"

using namespace std::chrono_literals;
using velmora::AboutWnd;
using velmora::ControlWnd;

// How long to wait for the window manager and the X server at most: long,
// for a loaded machine; a passing test waits only as long as it must.
constexpr int kPatience = 20000;

namespace {

// The main window if it has been created, without creating it.
ControlWnd* existingMainWindow() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* window = qobject_cast<ControlWnd*>(widget)) return window;
  }
  return nullptr;
}

// Types on the X server's keyboard, into whichever window has the focus.
bool typeKeys(const QStringList& arguments) {
  return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

// Counts the key releases that reach the application, so a test knows
// when its keys have all arrived.
class KeyReleases : public QObject {
 public:
  KeyReleases() { qApp->installEventFilter(this); }
  ~KeyReleases() override { qApp->removeEventFilter(this); }
  QList<int> keys;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Each key reaches its window once, then the widgets inside it.
    if (event->type() == QEvent::KeyRelease && watched->isWindowType()) {
      keys << static_cast<QKeyEvent*>(event)->key();
    }
    return false;
  }
};

// Runs the event loop until something ends it; `trigger` runs once the loop
// has started. Returns the loop's exit code, or -1 when nothing ended it.
int runEventLoopAfter(const std::function<void()>& trigger) {
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(-1); });
  guard.start(std::chrono::milliseconds(kPatience));
  QTimer::singleShot(0, trigger);
  return QApplication::exec();
}

}  // namespace

class TestAboutKeys : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void modifiersAloneLeaveTheSplash();
  void ctrlQQuitsFromTheSplash();
  void altF4ClosesOnlyTheAboutWindow();
  void altF4OnTheSplashEndsTheProgram();
};

void TestAboutKeys::initTestCase() {
  QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"),
           "needs an X display with a window manager (run through with_x_display.sh)");
  QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty(), "xdotool is needed");
  velmora::gui::SetPictureDirectories({QStringLiteral(VELMORA_PICTURE_DIR)});
  // The splash stays up for the whole test unless a key dismisses it.
  AboutWnd::setSplashPeriod(10min);
  velmora::startup::EarlyStartup();
  velmora::startup::LateStartup();
}

void TestAboutKeys::modifiersAloneLeaveTheSplash() {
  AboutWnd* about = AboutWnd::instance();
  QTRY_VERIFY_WITH_TIMEOUT(about->isActiveWindow(), kPatience);
  KeyReleases releases;
  // Alt alone is left out here: it puts the menu bar into keyboard
  // navigation, where the next key goes. It comes first in Alt+F4 below.
  QVERIFY(typeKeys({"key", "ctrl", "shift", "super"}));
  QTRY_COMPARE_WITH_TIMEOUT(releases.keys.size(), 3, kPatience);
  QVERIFY(about->isVisible());
  QCOMPARE(existingMainWindow(), nullptr);
  // Any other key dismisses it.
  QVERIFY(typeKeys({"key", "space"}));
  QTRY_VERIFY_WITH_TIMEOUT(!about->isVisible(), kPatience);
  QVERIFY(existingMainWindow() != nullptr);
  QTRY_VERIFY_WITH_TIMEOUT(existingMainWindow()->isActiveWindow(), kPatience);
}

void TestAboutKeys::ctrlQQuitsFromTheSplash() {
  delete existingMainWindow();
  AboutWnd* about = AboutWnd::instance();
  about->Show();
  QTRY_VERIFY_WITH_TIMEOUT(about->isActiveWindow(), kPatience);
  QCOMPARE(runEventLoopAfter([] { typeKeys({"key", "ctrl+q"}); }), 0);
  QCOMPARE(existingMainWindow(), nullptr);
}

// Shown by the About command over the main window, the About window goes
// on Alt+F4 and the main window stays, with the program running.
void TestAboutKeys::altF4ClosesOnlyTheAboutWindow() {
  ControlWnd* main = ControlWnd::instance();
  QTRY_VERIFY_WITH_TIMEOUT(main->isActiveWindow(), kPatience);
  QPointer<AboutWnd> about = AboutWnd::instance();
  about->Show();
  QTRY_VERIFY_WITH_TIMEOUT(about->isActiveWindow(), kPatience);
  QSignalSpy lastWindowClosed(qApp, &QGuiApplication::lastWindowClosed);
  QVERIFY(typeKeys({"key", "alt+F4"}));
  QTRY_VERIFY_WITH_TIMEOUT(about.isNull(), kPatience);
  QVERIFY(main->isVisible());
  QTRY_VERIFY_WITH_TIMEOUT(main->isActiveWindow(), kPatience);
  QCOMPARE(lastWindowClosed.count(), 0);
}

// The splash is the only window: Alt+F4 closes it and so ends the program,
// without a main window ever being made.
void TestAboutKeys::altF4OnTheSplashEndsTheProgram() {
  delete existingMainWindow();
  QPointer<AboutWnd> about = AboutWnd::instance();
  about->Show();
  QTRY_VERIFY_WITH_TIMEOUT(about->isActiveWindow(), kPatience);
  QCOMPARE(runEventLoopAfter([] { typeKeys({"key", "alt+F4"}); }), 0);
  QTRY_VERIFY_WITH_TIMEOUT(about.isNull(), kPatience);
  QCOMPARE(existingMainWindow(), nullptr);
}

QTEST_MAIN(TestAboutKeys)
#include "test_about_keys.moc"
