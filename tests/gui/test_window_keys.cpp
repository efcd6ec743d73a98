// The main window under real keys: key presses sent to the X server
// (xdotool), through the window manager, as a person types them (see
// with_x_display.sh), with the real message boxes and the application's
// menu bar.

#include <memory>

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include "gui/picture_files.h"
#include "gui/print_dialog.h"
#include "gui/text_area.h"
#include "gui/utf8_text.h"
#include "mainwindow/control_wnd.h"
#include "mainwindow/window_texts.h"
#include "shell/about_wnd.h"
#include "shell/startup.h"

using namespace std::chrono_literals;
using velmora::AboutWnd;
using velmora::ControlWnd;

// How long to wait for the window manager and the X server at most: long,
// for a loaded machine; a passing test waits only as long as it must.
constexpr int kPatience = 20000;

namespace {

// Types on the X server's keyboard, into whichever window has the focus.
bool typeKeys(const QStringList& arguments) {
  return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

// Closes each of the program's message boxes with the Return key once it is
// up and active, and keeps their texts.
class MessageBoxCloser : public QObject {
 public:
  MessageBoxCloser() {
    connect(&poll_, &QTimer::timeout, this, &MessageBoxCloser::closeActiveBox);
    poll_.start(20);
  }
  QStringList seen;

 private:
  void closeActiveBox() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || box == answered_ || !box->isVisible() || !box->isActiveWindow()) return;
    answered_ = box;
    seen << box->text();
    typeKeys({"key", "Return"});
  }

  QTimer poll_;
  QPointer<QWidget> answered_;
};

// Counts the print dialogs asked for, and answers each as cancelled.
class PrintDialogCounter {
 public:
  PrintDialogCounter() {
    velmora::gui::SetPrinterDialog([this]() -> std::unique_ptr<QPrinter> {
      ++shown;
      return nullptr;
    });
  }
  ~PrintDialogCounter() { velmora::gui::SetPrinterDialog(nullptr); }
  int shown = 0;
};

}  // namespace

class TestWindowKeys : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void f10ReachesTheMenusAndAbout();
  void refusedTextIsReplacedByWhatIsTyped_data();
  void refusedTextIsReplacedByWhatIsTyped();
  void keysReachTheButtonsAndTheHelp_data();
  void keysReachTheButtonsAndTheHelp();

 private:
  ControlWnd* window_ = nullptr;
};

void TestWindowKeys::initTestCase() {
  QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"),
           "needs an X display with a window manager (run through with_x_display.sh)");
  QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty(), "xdotool is needed");
  velmora::gui::SetPictureDirectories({QStringLiteral(VELMORA_PICTURE_DIR)});
  AboutWnd::setSplashPeriod(10min);
  velmora::startup::EarlyStartup();
  velmora::startup::LateStartup();
  AboutWnd::instance()->Timer1_Action();  // the splash goes, the main window comes
  window_ = ControlWnd::instance();
}

// Each case starts from the active main window with empty fields and the
// focus in the variables field.
void TestWindowKeys::init() {
  window_->activateWindow();
  QTRY_VERIFY_WITH_TIMEOUT(window_->isActiveWindow(), kPatience);
  window_->ClearBtn()->click();
  QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), window_->EditFldVars(), kPatience);
}

void TestWindowKeys::refusedTextIsReplacedByWhatIsTyped_data() {
  QTest::addColumn<QString>("variables");
  QTest::addColumn<QString>("subjects");
  QTest::addColumn<QString>("message");
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("retyped");
  const QString subjects = QStringLiteral("Number of subjects must be 100-2,500");
  const QString variables = QStringLiteral("Number of variables must be 5-100.");
  QTest::newRow("99.9 subjects") << "7"
                                 << "99.9" << subjects << "EditFldSubs"
                                 << "250";
  QTest::newRow("-100 subjects") << "7"
                                 << "-100" << subjects << "EditFldSubs"
                                 << "100";
  QTest::newRow("2,50 subjects (2,500 cut at four characters)") << "7"
                                                                << "2,50" << subjects << "EditFldSubs"
                                                                << "2500";
  QTest::newRow("3 variables") << "3"
                               << "200" << variables << "EditFldVars"
                               << "9";
}

// The numbers typed and Return pressed; the box that refuses them closed by
// Return; then what is typed replaces the refused text in the field that
// took the focus.
void TestWindowKeys::refusedTextIsReplacedByWhatIsTyped() {
  QFETCH(QString, variables);
  QFETCH(QString, subjects);
  QFETCH(QString, message);
  QFETCH(QString, field);
  QFETCH(QString, retyped);
  MessageBoxCloser boxes;
  QVERIFY(typeKeys({"type", "--delay", "20", "--", variables}));
  QTRY_COMPARE_WITH_TIMEOUT(window_->EditFldVars()->text(), variables, kPatience);
  QVERIFY(typeKeys({"key", "Tab"}));
  QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), window_->EditFldSubs(), kPatience);
  QVERIFY(typeKeys({"type", "--delay", "20", "--", subjects}));
  QTRY_COMPARE_WITH_TIMEOUT(window_->EditFldSubs()->text(), subjects, kPatience);
  QVERIFY(typeKeys({"key", "Return"}));
  QTRY_COMPARE_WITH_TIMEOUT(boxes.seen, QStringList{message}, kPatience);
  QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeModalWidget() == nullptr && window_->isActiveWindow(),
                           kPatience);
  auto* refused = window_->findChild<QLineEdit*>(field);
  QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), refused, kPatience);
  QCOMPARE(refused->selectedText(), refused->text());
  QVERIFY(!window_->windowState().hasAcceptedCalculation());
  QVERIFY(typeKeys({"type", "--delay", "20", "--", retyped}));
  QTRY_COMPARE_WITH_TIMEOUT(refused->text(), retyped, kPatience);
}

void TestWindowKeys::keysReachTheButtonsAndTheHelp_data() {
  QTest::addColumn<QString>("key");
  QTest::addColumn<QString>("command");
  QTest::newRow("Ctrl+P prints") << "ctrl+p"
                                 << "print";
  QTest::newRow("Alt+P prints") << "alt+p"
                                << "print";
  QTest::newRow("F1 shows the help") << "F1"
                                     << "help";
  QTest::newRow("Alt+L clears") << "alt+l"
                                << "clear";
  QTest::newRow("Alt+C calculates") << "alt+c"
                                    << "calculate";
}

// After an accepted calculation, with the focus in the subjects field.
void TestWindowKeys::keysReachTheButtonsAndTheHelp() {
  QFETCH(QString, key);
  QFETCH(QString, command);
  MessageBoxCloser boxes;
  PrintDialogCounter dialogs;
  QVERIFY(typeKeys({"type", "--delay", "20", "12"}));
  QVERIFY(typeKeys({"key", "Tab"}));
  QVERIFY(typeKeys({"type", "--delay", "20", "300"}));
  QTRY_COMPARE_WITH_TIMEOUT(window_->EditFldSubs()->text(), QStringLiteral("300"), kPatience);
  if (command != QLatin1String("calculate")) {
    QVERIFY(typeKeys({"key", "Return"}));
    QTRY_VERIFY_WITH_TIMEOUT(window_->windowState().hasAcceptedCalculation(), kPatience);
    window_->EditFldOut()->clear();
    window_->EditFldSubs()->setFocus();
  }
  QVERIFY(typeKeys({"key", key}));
  if (command == QLatin1String("print")) {
    QTRY_COMPARE_WITH_TIMEOUT(dialogs.shown, 1, kPatience);
  } else if (command == QLatin1String("help")) {
    QTRY_COMPARE_WITH_TIMEOUT(window_->EditFldOut()->toPlainText(),
                              velmora::gui::normalizedLineBreaks(velmora::gui::FromUtf8(velmora::kHelpText)),
                              kPatience);
  } else if (command == QLatin1String("clear")) {
    QTRY_VERIFY_WITH_TIMEOUT(window_->EditFldSubs()->text().isEmpty(), kPatience);
    QCOMPARE(window_->EditFldVars()->text(), QString());
    QCOMPARE(QApplication::focusWidget(), window_->EditFldVars());
  } else {
    QTRY_VERIFY_WITH_TIMEOUT(window_->windowState().hasAcceptedCalculation(), kPatience);
    QCOMPARE(window_->windowState().Vars, 12);
    QCOMPARE(window_->windowState().Subs, 300);
  }
  QVERIFY(boxes.seen.isEmpty());
  // Each key did its one command and typed nothing into the fields.
  QCOMPARE(dialogs.shown, command == QLatin1String("print") ? 1 : 0);
  if (command != QLatin1String("clear")) QCOMPARE(window_->EditFldSubs()->text(), QStringLiteral("300"));
}

// F10 opens the first menu, the arrow keys move on to the Edit menu and down
// to its About entry, and Return chooses it: the About window comes up.
void TestWindowKeys::f10ReachesTheMenusAndAbout() {
  AboutWnd* about = AboutWnd::instance();
  QVERIFY(!about->isVisible());
  QVERIFY(typeKeys({"key", "F10"}));
  const auto openMenu = [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); };
  QTRY_VERIFY_WITH_TIMEOUT(openMenu() != nullptr, kPatience);
  QCOMPARE(openMenu()->title(), QStringLiteral("File"));
  QVERIFY(typeKeys({"key", "Right"}));
  QTRY_VERIFY_WITH_TIMEOUT(openMenu() != nullptr && openMenu()->title() == QLatin1String("Edit"), kPatience);
  QMenu* edit = openMenu();
  const QString aboutCaption = QStringLiteral("About Velmora Analysis");
  for (int step = 0; step < edit->actions().size() + 1; ++step) {
    if (edit->activeAction() != nullptr && edit->activeAction()->text() == aboutCaption) break;
    const QAction* before = edit->activeAction();
    QVERIFY(typeKeys({"key", "Down"}));
    QTRY_VERIFY_WITH_TIMEOUT(edit->activeAction() != before, kPatience);
  }
  QVERIFY(edit->activeAction() != nullptr);
  QCOMPARE(edit->activeAction()->text(), aboutCaption);
  QVERIFY(typeKeys({"key", "Return"}));
  QTRY_VERIFY_WITH_TIMEOUT(about->isVisible() && about->isActiveWindow(), kPatience);
  // Any key dismisses it and brings the main window back in front.
  QVERIFY(typeKeys({"key", "space"}));
  QTRY_VERIFY_WITH_TIMEOUT(!about->isVisible() && window_->isActiveWindow(), kPatience);
}

QTEST_MAIN(TestWindowKeys)
#include "test_window_keys.moc"
