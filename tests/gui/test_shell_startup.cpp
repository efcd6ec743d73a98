// The application's start-up in process: the application object, the About
// window as the first window, its dismissal by key, mouse and timer, the About
// command, the menus on the main window, and the program's quit paths.

#include <functional>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "gui/application_control.h"
#include "gui/canvas.h"
#include "gui/picture_files.h"
#include "gui/runtime.h"
#include "mainwindow/control_wnd.h"
#include "shell/about_wnd.h"
#include "shell/menu.h"
#include "shell/startup.h"
#include "shell/velmora.h"

using namespace std::chrono_literals;
using velmora::AboutWnd;
using velmora::ControlWnd;
using velmora::Menu;

namespace {

// A splash period that never runs out while the tests look at the window, on
// however loaded a machine; a test that wants the period to end ends it on
// demand (endSplashPeriodNow), so no outcome depends on how fast it ran.
constexpr auto kSplashPeriod = 10min;

// The splash timer fires now, as it does when its period is up.
void endSplashPeriodNow(AboutWnd* about) {
  about->Timer1()->start(0ms);
}

QWidgetList visibleWindows() {
  QWidgetList visible;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->isVisible()) visible.append(widget);
  }
  return visible;
}

// The main window if it has been created, without creating it.
ControlWnd* existingMainWindow() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* window = qobject_cast<ControlWnd*>(widget)) return window;
  }
  return nullptr;
}

// An item of the File or Edit menu.
velmora::gui::MenuItem* entry(const char* name) {
  for (const QString& menu : {Menu::kFileMenuName, Menu::kEditMenuName}) {
    if (auto* item = Menu::instance()->child(menu)->child(QString::fromLatin1(name))) return item;
  }
  return nullptr;
}

// A press at the middle of the chart picture, delivered to the window as the
// platform delivers it.
void pressOnTheChart(AboutWnd* about) {
  const QPoint centre = about->Graph()->mapTo(about, about->Graph()->rect().center());
  QTest::mouseClick(about->windowHandle(), Qt::LeftButton, {}, centre);
}

// Runs the event loop until something ends it; `trigger` runs once the loop
// has started. Returns the loop's exit code, or -1 when nothing ended it.
int runEventLoopAfter(const std::function<void()>& trigger) {
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(-1); });
  guard.start(5s);
  QTimer::singleShot(0, trigger);
  return QApplication::exec();
}

}  // namespace

class ShellStartupTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void failureWhileBuildingTheMenuBarStopsStartUp();
  void startUpOpensOnlyTheAboutWindow();
  void aboutWindowHasItsFixedLook();
  void applicationObjectCarriesTheVersionIdentity();
  void aboutEntryIsFoundInsideTheEditMenu();
  void earlyKeyDismissesAndThePendingTimerDismissesAgain();
  void aboutCommandAfterTheTimerWaitsForAPress();
  void closedAboutWindowIsRebuiltWithAFreshTimer();
  void mainWindowShowsTheSharedMenuBar();
  void editEntriesActOnTheMainWindowsFields();
  void quitPathsEndTheEventLoopWithZero_data();
  void quitPathsEndTheEventLoopWithZero();
  void closingTheOnlyVisibleWindowEndsTheProgram();
  void snapshotsOfTheWindows();
};

void ShellStartupTest::initTestCase() {
  velmora::gui::SetPictureDirectories({QStringLiteral(VELMORA_PICTURE_DIR)});
  AboutWnd::setSplashPeriod(kSplashPeriod);
}

// Runs first: nothing else has started the application yet.
void ShellStartupTest::failureWhileBuildingTheMenuBarStopsStartUp() {
  Menu::setEntryCreationHook([](const QString& name) {
    if (name == QLatin1String("EditCopy")) throw velmora::gui::NilObjectException("no item");
  });
  const int exitCode = velmora::startup::Main();
  Menu::setEntryCreationHook({});
  QCOMPARE(exitCode, velmora::gui::kUnhandledExceptionExitCode);
  QVERIFY(QApplication::topLevelWidgets().isEmpty());
  QCOMPARE(velmora::App(), nullptr);
}

void ShellStartupTest::startUpOpensOnlyTheAboutWindow() {
  velmora::startup::EarlyStartup();
  QVERIFY(velmora::App() != nullptr);
  QCOMPARE(velmora::App()->menuBar(), Menu::instance());
  QVERIFY(visibleWindows().isEmpty());
  velmora::startup::LateStartup();
  AboutWnd* about = AboutWnd::instance();
  QCOMPARE(visibleWindows(), QWidgetList{about});
  QCOMPARE(existingMainWindow(), nullptr);
  QVERIFY(about->Timer1()->isActive());
  QVERIFY(about->Timer1()->isSingleShot());
  QCOMPARE(about->Timer1()->intervalAsDuration(), kSplashPeriod);
}

void ShellStartupTest::aboutWindowHasItsFixedLook() {
  AboutWnd* about = AboutWnd::instance();
  QCOMPARE(about->objectName(), QStringLiteral("AboutWnd"));
  QCOMPARE(about->centralWidget()->size(), QSize(249, 200));
  QCOMPARE(about->windowTitle(), QString());
  const Qt::WindowFlags flags = about->windowFlags();
  QCOMPARE(flags & Qt::WindowType_Mask, Qt::Dialog);
  QVERIFY(!(flags & Qt::WindowCloseButtonHint));
  QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
  QVERIFY(flags & Qt::WindowMinimizeButtonHint);
  QCOMPARE(about->minimumSize(), about->maximumSize());
  QCOMPARE(about->centralWidget()->palette().color(QPalette::Window), QColor(Qt::white));
  QCOMPARE(about->Graph()->geometry(), QRect(51, 42, 147, 115));
  QCOMPARE(about->Canvas2()->geometry(), QRect(0, -2, 244, 30));
  QCOMPARE(about->StaticText2()->geometry(), QRect(20, 169, 209, 11));
  QCOMPARE(about->StaticText2()->font().pixelSize(), velmora::gui::SystemFont(7).pixelSize());
  QCOMPARE(about->StaticText2()->palette().color(QPalette::WindowText), QColor(0x55, 0x55, 0x55));
  QCOMPARE(about->StaticText2()->alignment(), Qt::AlignCenter);
  QVERIFY(!about->StaticText2()->text().isEmpty());
  QVERIFY(about->Graph()->backdrop() != nullptr);
  QVERIFY(about->Canvas2()->backdrop() != nullptr);
  // The application's menu bar sits above the content.
  QCOMPARE(about->menuBar()->actions().size(), Menu::instance()->count());
}

void ShellStartupTest::applicationObjectCarriesTheVersionIdentity() {
  velmora::Velmora* app = velmora::App();
  QCOMPARE(velmora::App(), app);
  QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral("2.0.0"));
  QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Velmora"));
  QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("Velmora Analysis"));

  // On X11, Qt names the windows' WM_CLASS after the executable and the
  // application name ("velmora", "Velmora", as xprop shows under Xvfb); the
  // desktop entry's StartupWMClass must be that class for docks to group the
  // windows with the launcher.
  QFile entry(QStringLiteral(VELMORA_DESKTOP_ENTRY));
  QVERIFY(entry.open(QIODevice::ReadOnly | QIODevice::Text));
  const QByteArray key = "StartupWMClass=";
  QString windowClass;
  for (const QByteArray& line : entry.readAll().split('\n')) {
    if (line.startsWith(key)) windowClass = QString::fromUtf8(line.mid(key.size()));
  }
  QCOMPARE(windowClass, QCoreApplication::applicationName());
}

void ShellStartupTest::aboutEntryIsFoundInsideTheEditMenu() {
  velmora::gui::AppleMenuItem* about = velmora::AboutVelmora();
  QVERIFY(about != nullptr);
  QCOMPARE(about->text(), QStringLiteral("About Velmora Analysis"));
  QCOMPARE(Menu::instance()->child("AboutVelmora"), nullptr);
  QCOMPARE(Menu::instance()->child("UntitledMenu0")->child("AboutVelmora"), about);
}

void ShellStartupTest::earlyKeyDismissesAndThePendingTimerDismissesAgain() {
  AboutWnd* about = AboutWnd::instance();
  QVERIFY2(about->Timer1()->isActive(), "the splash period ran out before the key could be pressed");
  QTest::keyClick(about, Qt::Key_Space);
  QVERIFY(!about->isVisible());
  ControlWnd* main = existingMainWindow();
  QVERIFY(main != nullptr);
  QCOMPARE(main, ControlWnd::instance());
  QVERIFY(main->isVisible());
  QTRY_COMPARE(QApplication::activeWindow(), main);
  QVERIFY(about->Timer1()->isActive());

  // The About command before the period is up: the pending timer hides the
  // window again when it fires.
  QVERIFY(!main->AboutVelmora_Action());
  QCOMPARE(AboutWnd::instance(), about);
  QVERIFY(about->isVisible());
  QTRY_COMPARE(QApplication::activeWindow(), about);
  QVERIFY(about->Timer1()->isActive());
  endSplashPeriodNow(about);
  QTRY_VERIFY(!about->isVisible());
  QVERIFY(main->isVisible());
  QTRY_COMPARE(QApplication::activeWindow(), main);
  QVERIFY(!about->Timer1()->isActive());
}

void ShellStartupTest::aboutCommandAfterTheTimerWaitsForAPress() {
  AboutWnd* about = AboutWnd::instance();
  ControlWnd* main = ControlWnd::instance();
  QTRY_COMPARE(QApplication::activeWindow(), main);
  // Chosen from the main window's menu, as the user does.
  emit Menu::instance()->child("UntitledMenu0")->menu()->aboutToShow();
  QVERIFY(entry("AboutVelmora")->enabled());
  entry("AboutVelmora")->action()->trigger();
  QVERIFY(about->isVisible());
  // No timer runs for it, so only a press can dismiss it.
  QVERIFY(!about->Timer1()->isActive());
  QTest::qWait(100);
  QVERIFY(about->isVisible());
  pressOnTheChart(about);
  QVERIFY(!about->isVisible());
  QVERIFY(main->isVisible());
  QTRY_COMPARE(QApplication::activeWindow(), main);
}

void ShellStartupTest::closedAboutWindowIsRebuiltWithAFreshTimer() {
  QPointer<AboutWnd> closed = AboutWnd::instance();
  closed->Show();
  closed->close();
  QTRY_VERIFY(closed.isNull());
  AboutWnd* fresh = AboutWnd::instance();
  QVERIFY(fresh->isVisible());
  QVERIFY(fresh->Timer1()->isActive());
  // Left alone, it goes when its period is up, and the main window comes to
  // the front.
  endSplashPeriodNow(fresh);
  QTRY_VERIFY(!fresh->isVisible());
  QVERIFY(ControlWnd::instance()->isVisible());
  QTRY_COMPARE(QApplication::activeWindow(), ControlWnd::instance());
}

void ShellStartupTest::mainWindowShowsTheSharedMenuBar() {
  ControlWnd* main = ControlWnd::instance();
  QList<QAction*> topLevel;
  for (int i = 0; i < Menu::instance()->count(); ++i) topLevel.append(Menu::instance()->item(i)->action());
  QCOMPARE(main->menuBar()->actions(), topLevel);
  QCOMPARE(AboutWnd::instance()->menuBar()->actions(), topLevel);
  QCOMPARE(main->centralWidget()->parentWidget(), main);
  // The main window in front enables About; the About window in front does not.
  QTRY_COMPARE(QApplication::activeWindow(), main);
  emit Menu::instance()->child("UntitledMenu0")->menu()->aboutToShow();
  QVERIFY(entry("AboutVelmora")->enabled());
  AboutWnd::instance()->Show();
  QTRY_COMPARE(QApplication::activeWindow(), AboutWnd::instance());
  emit Menu::instance()->child("UntitledMenu0")->menu()->aboutToShow();
  QVERIFY(!entry("AboutVelmora")->enabled());
  QTest::keyClick(AboutWnd::instance(), Qt::Key_Escape);
  QVERIFY(!AboutWnd::instance()->isVisible());
  QTRY_COMPARE(QApplication::activeWindow(), main);
}

void ShellStartupTest::editEntriesActOnTheMainWindowsFields() {
  ControlWnd* main = ControlWnd::instance();
  QLineEdit* subjects = main->EditFldSubs();
  subjects->clear();
  subjects->setFocus();
  QTRY_COMPARE(QApplication::focusWidget(), subjects);
  QTest::keyClicks(subjects, "1200");
  subjects->selectAll();
  entry("EditCopy")->action()->trigger();
  QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("1200"));
  entry("EditClear")->action()->trigger();
  QCOMPARE(subjects->text(), QString());
  entry("EditUndo")->action()->trigger();
  QCOMPARE(subjects->text(), QStringLiteral("1200"));
  subjects->selectAll();
  entry("EditCut")->action()->trigger();
  QCOMPARE(subjects->text(), QString());
  entry("EditPaste")->action()->trigger();
  QCOMPARE(subjects->text(), QStringLiteral("1200"));
  // The shortcuts reach the field as well.
  subjects->selectAll();
  QTest::keyClick(subjects, Qt::Key_X, Qt::ControlModifier);
  QCOMPARE(subjects->text(), QString());
  QTest::keyClick(subjects, Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(subjects->text(), QStringLiteral("1200"));
  subjects->clear();
}

enum class QuitPath { FileQuitItem, CtrlQ, QuitButton, CloseMainAboutHidden, CloseMainAboutShown };

void ShellStartupTest::quitPathsEndTheEventLoopWithZero_data() {
  QTest::addColumn<QuitPath>("path");
  QTest::newRow("File, Quit") << QuitPath::FileQuitItem;
  QTest::newRow("Ctrl+Q") << QuitPath::CtrlQ;
  QTest::newRow("Quit button") << QuitPath::QuitButton;
  QTest::newRow("closing the main window, About hidden") << QuitPath::CloseMainAboutHidden;
  QTest::newRow("closing the main window, About shown") << QuitPath::CloseMainAboutShown;
}

void ShellStartupTest::quitPathsEndTheEventLoopWithZero() {
  QFETCH(QuitPath, path);
  ControlWnd* main = ControlWnd::instance();
  AboutWnd* about = AboutWnd::instance();
  main->show();
  main->activateWindow();
  QTRY_COMPARE(QApplication::activeWindow(), main);
  if (path == QuitPath::CloseMainAboutShown) {
    about->Show();
    QTRY_COMPARE(QApplication::activeWindow(), about);
  }
  const int exitCode = runEventLoopAfter([path, main] {
    switch (path) {
      case QuitPath::FileQuitItem:
        entry("FileQuit")->action()->trigger();
        break;
      case QuitPath::CtrlQ:
        QTest::keyClick(main, Qt::Key_Q, Qt::ControlModifier);
        break;
      case QuitPath::QuitButton:
        QTest::mouseClick(main->QuitBtn(), Qt::LeftButton);
        break;
      case QuitPath::CloseMainAboutHidden:
      case QuitPath::CloseMainAboutShown:
        main->close();
        break;
    }
  });
  QCOMPARE(exitCode, 0);
  if (path == QuitPath::CloseMainAboutShown) {
    QVERIFY(!main->isVisible());
    about->Hide();
  }
}

// Closed by the platform while no other window shows (the splash at start,
// say), the About window takes the program with it rather than leaving it
// running with no window at all.
void ShellStartupTest::closingTheOnlyVisibleWindowEndsTheProgram() {
  ControlWnd* main = ControlWnd::instance();
  main->hide();
  QPointer<AboutWnd> about = AboutWnd::instance();
  about->Show();
  QCOMPARE(visibleWindows(), QWidgetList{about});
  QCOMPARE(runEventLoopAfter([about] { about->close(); }), 0);
  QTRY_VERIFY(about.isNull());
  main->show();
}

void ShellStartupTest::snapshotsOfTheWindows() {
  AboutWnd* about = AboutWnd::instance();
  about->Show();
  const QDir snapshots(QStringLiteral(VELMORA_SNAPSHOT_DIR));
  QVERIFY(snapshots.mkpath("."));
  QVERIFY(about->grab().save(snapshots.filePath("AboutWnd.png")));
  about->Hide();
  ControlWnd* main = ControlWnd::instance();
  main->show();
  main->activateWindow();
  QTRY_COMPARE(QApplication::activeWindow(), main);
  QVERIFY(main->grab().save(snapshots.filePath("ControlWnd_menu_bar.png")));
  // The Edit menu as it opens over the main window, with text selected in a field.
  main->EditFldVars()->setText("25");
  main->EditFldVars()->setFocus();
  main->EditFldVars()->selectAll();
  QMenu* edit = Menu::instance()->child("UntitledMenu0")->menu();
  edit->popup(main->mapToGlobal(QPoint(40, 20)));
  QTRY_VERIFY(edit->isVisible());
  QVERIFY(entry("EditCopy")->enabled());
  QVERIFY(entry("AboutVelmora")->enabled());
  QVERIFY(edit->grab().save(snapshots.filePath("EditMenu.png")));
  edit->hide();
}

QTEST_MAIN(ShellStartupTest)
#include "test_shell_startup.moc"
