/*
 * Tests the main control window, ControlWnd, through Qt Test. Each private slot is one case, and
 * each slot ending in _data builds a row table that its namesake reads with QFETCH. Most cases
 * open a fresh window with openWindow and drive it with simulated keys, mouse clicks and clipboard
 * text. They then compare widget texts, visibility, focus, the window's state and the alert events
 * an AlertRecorder gathers. Reports shown in the output area are checked against what
 * velmora::Calculate returns for the same entries. controlSettings shares one window across its
 * rows through tableWindow_, which closeTableWindow, the next slot, releases.
 */
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextEdit>
#include <QTimer>

#include "engine/calculate.h"
#include "engine/reference_tables.h"
#include "gui/application_control.h"
#include "gui/menu_item.h"
#include "gui/text_area.h"
#include "gui/utf8_text.h"
#include "mainwindow/window_texts.h"
#include "tests/support/report_lines.h"
#include "tests/support/window_test_support.h"

using velmora::ControlWnd;

namespace {

// Returns the window's central widget; the helpers and cases below look controls up and measure
// their positions relative to it.
QWidget* content(ControlWnd& window) {
  return window.centralWidget();
}

// Maps the control's top-left corner through any intermediate parents into central-widget
// coordinates and pairs it with the control's size, so a nested control is compared by where it
// sits in the content rather than in its direct parent.
QRect geometryInContent(ControlWnd& window, QWidget* control) {
  return QRect(control->mapTo(content(window), QPoint(0, 0)), control->size());
}

// A QLabel draws with the WindowText role, so labels are read from it. Other controls are read
// from Text, using the Disabled group for a disabled control such as DisclaimFld, so the compared
// colour is the one that control is drawn in.
QColor textColour(QWidget* control) {
  if (qobject_cast<QLabel*>(control)) return control->palette().color(QPalette::WindowText);
  return control->palette().color(control->isEnabled() ? QPalette::Active : QPalette::Disabled,
                                  QPalette::Text);
}

// The object names of the sixteen controls, in the order the window must create them.
// controlsAreCreatedInOrder compares findChildren's order against this list, which relies on
// children being listed in the order they were added; accessibleNames walks it to look each
// control up.
const QStringList kCreationOrder = {"StaticText1", "StaticText2", "EditFldVars", "EditFldSubs",
                                    "EditFldOut",  "DisclaimFld", "infoFld",     "CalculateBtn",
                                    "ClearBtn",    "Canvas1",     "PrintBrn",    "StaticText3",
                                    "QuitBtn",     "EigenFld",    "SerrorFld",   "Canvas2"};

}  // namespace

// Qt Test runs the private slots below in declaration order, and a slot named X_data supplies rows
// that slot X runs once each.
class TestControlWnd : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void windowSettings();
  void disclaimerLiesInsideTheOutputArea();
  void controlsAreCreatedInOrder();
  void controlSettings_data();
  void controlSettings();
  // Placed right after controlSettings, so the window shared by every controlSettings row is
  // destroyed before the next case opens its own.
  void closeTableWindow() { tableWindow_.reset(); }
  void outputFontIsMonospace();
  void picturesAreShown();
  void hiddenControlsHoldTheirTexts();
  void accessibleNames();
  void tabCyclesTheThreeTextAreas();
  void hiddenFieldsNeverTakeFocus();
  void inputFieldLimits_data();
  void inputFieldLimits();
  void pastedText_data();
  void pastedText();
  void disclaimerHides_data();
  void disclaimerHides();
  void disclaimerNeverReturns();
  void helpPictureShowsTheHelpTextOnce();
  void clearEmptiesTheFields();
  void activationSetsTheState();
  void calculateWritesTheReport_data();
  void calculateWritesTheReport();
  void dateLineFromAFixedClock_data();
  void dateLineFromAFixedClock();
  void returnCalculates_data();
  void returnCalculates();
  void calculateRejects_data();
  void calculateRejects();
  void calculateHidesTheDisclaimer_data();
  void calculateHidesTheDisclaimer();
  void secondCalculateReplacesTheReport();
  void undoTakesBackOnlyTyping_data();
  void undoTakesBackOnlyTyping();
  void pasteIsBounded_data();
  void pasteIsBounded();
  void rejectedCalculateKeepsTheHistory();
  void clearKeepsTheRecord();
  void aboutMenuHandler();
  void quitEndsTheEventLoop_data();
  void quitEndsTheEventLoop();
  void sharedInstance();
  void snapshots();

 private:
  // Created by the first controlSettings row and reused by the others, so all sixteen rows inspect
  // one shown window; reset by closeTableWindow.
  std::unique_ptr<ControlWnd> tableWindow_;
};

void TestControlWnd::initTestCase() {
  // Set before any ControlWnd is built in this run, including the two timed below, because Canvas
  // backdrops are already present right after construction (see picturesAreShown).
  velmora::gui::SetPictureDirectories({QStringLiteral(VELMORA_PICTURE_DIR)});
  // Two builds are timed and logged, so a first, cold construction can be compared with a second
  // one in the test output.
  for (const char* run : {"first", "second"}) {
    QElapsedTimer timer;
    timer.start();
    ControlWnd window;
    // nsecsElapsed is in nanoseconds; dividing by 1e6 gives milliseconds with a fraction, e.g.
    // 12,345,678 ns prints as 12.3 ms.
    qInfo("window construction (%s): %.1f ms", run, double(timer.nsecsElapsed()) / 1e6);
  }
}

// Checks the fixed size, the title-bar buttons and the white background, then shows that adding a
// menu bar grows the window rather than shrinking the content.
void TestControlWnd::windowSettings() {
  auto window = openWindow();
  QCOMPARE(window->windowTitle(), QStringLiteral("Velmora Analysis"));
  QCOMPARE(content(*window)->size(), QSize(470, 420));
  QCOMPARE(window->size(), QSize(470, 420));
  // Equal minimum and maximum sizes make the window unresizable; combined with the two size checks
  // above, both stay at 470 x 420.
  QCOMPARE(window->minimumSize(), window->maximumSize());
  const Qt::WindowFlags flags = window->windowFlags();
  QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
  QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
  QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
  QVERIFY(!flags.testFlag(Qt::WindowFullscreenButtonHint));
  QCOMPARE(content(*window)->palette().color(QPalette::Window), QColor(Qt::white));
  QVERIFY(content(*window)->autoFillBackground());
  // Point (300, 80) lies inside SerrorFld's rectangle (281, 63, 150, 22), which is hidden, so
  // white there also shows that the hidden field draws nothing.
  QCOMPARE(window->grab().toImage().pixelColor(300, 80), QColor(Qt::white));

  // The application's menu bar goes above the content, which keeps its size.
  auto* menuBar = new QMenuBar;
  menuBar->addMenu(QStringLiteral("File"));
  window->setMenuBar(menuBar);
  // QTRY_COMPARE polls while events are processed, since the window may resize only after
  // setMenuBar's layout work is delivered; the window grows by exactly the menu bar's height.
  QTRY_COMPARE(window->size(), QSize(470, 420 + menuBar->sizeHint().height()));
  QCOMPARE(content(*window)->size(), QSize(470, 420));
  QCOMPARE(content(*window)->y(), menuBar->sizeHint().height());
}

void TestControlWnd::disclaimerLiesInsideTheOutputArea() {
  auto window = openWindow();
  QTextEdit* output = window->EditFldOut();
  const QRect disclaimer = window->DisclaimFld()->geometry();
  // The geometries are compared as given, inside the output area's viewport; the disclaimer must
  // also stay clear of the always-on vertical scroll bar, checked next.
  QVERIFY(output->viewport()->geometry().contains(disclaimer));
  QVERIFY(output->verticalScrollBar()->isVisible());
  QVERIFY(
      !QRect(output->verticalScrollBar()->mapTo(output, QPoint(0, 0)), output->verticalScrollBar()->size())
           .intersects(disclaimer));
  // The disclaimer's text is drawn in its grey over white.
  const QImage image = window->grab().toImage();
  bool grey = false;
  // The scan covers exactly the disclaimer's rectangle from the table, (50, 176, 350, 158): x runs
  // 50 to 399 and y runs 176 to 333. With no menu bar, window and content coordinates coincide.
  for (int y = 176; y < 334 && !grey; ++y) {
    for (int x = 50; x < 400 && !grey; ++x) grey = image.pixelColor(x, y) == QColor(0x77, 0x77, 0x77);
  }
  QVERIFY(grey);
}

void TestControlWnd::controlsAreCreatedInOrder() {
  // The window is never shown here; creation order is fixed at construction.
  ControlWnd window;
  QStringList order;
  for (QWidget* child : content(window)->findChildren<QWidget*>()) {
    // findChildren also returns unnamed internal widgets such as viewports and scroll bars, so
    // only the listed names are kept before comparing their order.
    if (kCreationOrder.contains(child->objectName())) order << child->objectName();
  }
  QCOMPARE(order, kCreationOrder);
}

// Each row's tag is a control's object name; controlSettings finds the control by that tag, so a
// tag must match the name exactly.
void TestControlWnd::controlSettings_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QRect>("geometry");
  QTest::addColumn<bool>("visible");
  QTest::addColumn<bool>("enabled");
  QTest::addColumn<bool>("tabStop");
  QTest::addColumn<int>("fontSize");   // in layout points; 0: a canvas, no text
  QTest::addColumn<QColor>("colour");  // invalid: not checked

  // Black marks text inputs; the default-constructed none is an invalid colour, which makes
  // controlSettings skip the colour check for that row.
  const QColor black(0, 0, 0);
  const QColor none;
  const QColor labelBlue(0x0F, 0x7F, 0xFE);
  QTest::newRow("StaticText1") << "QLabel" << QRect(16, 100, 191, 25) << true << true << false << 12
                               << labelBlue;
  QTest::newRow("StaticText2") << "QLabel" << QRect(16, 127, 215, 25) << true << true << false << 12
                               << labelBlue;
  QTest::newRow("EditFldVars") << "velmora::gui::InputField" << QRect(234, 102, 50, 19) << true << true
                               << true << 12 << black;
  QTest::newRow("EditFldSubs") << "velmora::gui::InputField" << QRect(234, 129, 50, 19) << true << true
                               << true << 12 << black;
  QTest::newRow("EditFldOut") << "velmora::gui::BoundedTextEdit" << QRect(20, 164, 425, 200) << true << true
                              << true << 10 << black;
  // The disclaimer must be visible yet disabled and outside the Tab order; textColour reads its
  // colour from the Disabled group accordingly.
  QTest::newRow("DisclaimFld") << "QTextEdit" << QRect(50, 176, 350, 158) << true << false << false << 10
                               << QColor(0x77, 0x77, 0x77);
  // infoFld is hidden, but its geometry and font are still checked; its colour is not.
  QTest::newRow("infoFld") << "QLineEdit" << QRect(196, 340, 80, 22) << false << false << false << 10 << none;
  QTest::newRow("CalculateBtn") << "QPushButton" << QRect(16, 376, 80, 25) << true << true << false << 12
                                << none;
  QTest::newRow("ClearBtn") << "QPushButton" << QRect(251, 376, 80, 25) << true << true << false << 12
                            << none;
  // A font size of 0 marks a canvas, for which no font is checked.
  QTest::newRow("Canvas1") << "velmora::gui::Canvas" << QRect(0, 0, 466, 47) << true << true << false << 0
                           << none;
  QTest::newRow("PrintBrn") << "QPushButton" << QRect(131, 376, 80, 25) << true << true << false << 12
                            << none;
  QTest::newRow("StaticText3") << "QLabel" << QRect(3, 39, 440, 21) << true << true << false << 9
                               << QColor(0x33, 0x99, 0xFF);
  QTest::newRow("QuitBtn") << "QPushButton" << QRect(366, 376, 80, 25) << true << true << false << 12 << none;
  // EigenFld and SerrorFld are hidden and disabled, yet their focus policy still includes Tab
  // focus; hiddenFieldsNeverTakeFocus covers whether they can actually gain focus.
  QTest::newRow("EigenFld") << "QPlainTextEdit" << QRect(10, 67, 150, 22) << false << false << true << 9
                            << none;
  QTest::newRow("SerrorFld") << "QPlainTextEdit" << QRect(281, 63, 150, 22) << false << false << true << 9
                             << none;
  QTest::newRow("Canvas2") << "velmora::gui::Canvas" << QRect(403, 131, 38, 23) << true << true << false << 0
                           << none;
}

void TestControlWnd::controlSettings() {
  QFETCH(QString, kind);
  QFETCH(QRect, geometry);
  QFETCH(bool, visible);
  QFETCH(bool, enabled);
  QFETCH(bool, tabStop);
  QFETCH(int, fontSize);
  QFETCH(QColor, colour);
  // Opened by the first row only; later rows reuse the same shown window until closeTableWindow
  // runs.
  if (!tableWindow_) tableWindow_ = openWindow();
  ControlWnd* window = tableWindow_.get();
  auto* control = content(*window)->findChild<QWidget*>(QString::fromLatin1(QTest::currentDataTag()));
  QVERIFY(control);
  // className gives the fully qualified name, which is why the table lists types such as
  // velmora::gui::InputField with their namespaces.
  QCOMPARE(QString::fromLatin1(control->metaObject()->className()), kind);
  QCOMPARE(geometryInContent(*window, control), geometry);
  QCOMPARE(control->isVisible(), visible);
  QCOMPARE(control->isEnabled(), enabled);
  // Masking with TabFocus separates policies that accept Tab (TabFocus, StrongFocus, WheelFocus)
  // from ClickFocus and NoFocus.
  QCOMPARE(bool(control->focusPolicy() & Qt::TabFocus), tabStop);
  // QFont::pixelSize returns -1 for a font sized in points, so this also requires each text
  // control's font to have been given a pixel size.
  if (fontSize > 0) QCOMPARE(control->font().pixelSize(), fontSize);
  if (colour.isValid()) QCOMPARE(textColour(control), colour);
}

// Besides the fixed-pitch fonts, this checks the output area's scroll bars and Tab behaviour, the
// alignments and the default flag on every button.
void TestControlWnd::outputFontIsMonospace() {
  ControlWnd window;
  // QFontInfo describes the font actually matched on this system rather than the one requested, so
  // a fixed-pitch face must really have been found.
  QVERIFY(QFontInfo(window.EditFldOut()->font()).fixedPitch());
  QVERIFY(QFontInfo(window.EigenFld()->font()).fixedPitch());
  QCOMPARE(window.EditFldOut()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  QCOMPARE(window.EditFldOut()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  QVERIFY(!window.EditFldOut()->isReadOnly());
  // With tabChangesFocus set, Tab moves focus out of the output area instead of inserting a tab
  // character; tabCyclesTheThreeTextAreas depends on this.
  QVERIFY(window.EditFldOut()->tabChangesFocus());
  QCOMPARE(window.EditFldVars()->alignment(), Qt::AlignCenter);
  QCOMPARE(window.EditFldSubs()->alignment(), Qt::AlignCenter);
  // The horizontal mask drops any vertical alignment flags, so only left or centre is compared.
  QCOMPARE(window.StaticText1()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
  QCOMPARE(window.StaticText3()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
  for (QPushButton* button :
       {window.CalculateBtn(), window.PrintBrn(), window.ClearBtn(), window.QuitBtn()}) {
    QVERIFY(button->isDefault());
  }
}

void TestControlWnd::picturesAreShown() {
  ControlWnd window;
  QVERIFY(window.Canvas1()->backdrop());
  QCOMPARE(window.Canvas1()->backdrop()->deviceIndependentSize(), QSizeF(466, 47));
  QVERIFY(window.Canvas2()->backdrop());
  QCOMPARE(window.Canvas2()->backdrop()->deviceIndependentSize(), QSizeF(38, 23));
  // The title picture's top left and the question mark's centre are drawn.
  const QImage image = window.grab().toImage();
  QVERIFY(image.pixelColor(19, 20) != QColor(Qt::white));
  // Canvas2 sits at (403, 131) and measures 38 x 23, so its centre is offset (19, 11): point (422,
  // 142) in the window.
  QVERIFY(image.pixelColor(403 + 19, 131 + 11) != QColor(Qt::white));
}

void TestControlWnd::hiddenControlsHoldTheirTexts() {
  ControlWnd window;
  // Reads the engine's table text as Latin-1 bytes and runs it through normalizedLineBreaks, so
  // its line ends compare equal to the QPlainTextEdit's plain text.
  const auto tableText = [](velmora::Table table) {
    const std::string_view text = velmora::TableText(table);
    return velmora::gui::normalizedLineBreaks(QString::fromLatin1(text.data(), qsizetype(text.size())));
  };
  QCOMPARE(window.EigenFld()->toPlainText(), tableText(velmora::Table::RandomEigenvalues));
  QCOMPARE(window.SerrorFld()->toPlainText(), tableText(velmora::Table::StandardErrors));
  // The help text is compared without line-break normalisation here, unlike the output-area copy
  // checked in helpPictureShowsTheHelpTextOnce.
  QCOMPARE(window.infoFld()->text(), velmora::gui::FromUtf8(velmora::kHelpText));
  QCOMPARE(window.DisclaimFld()->toPlainText(),
           velmora::gui::normalizedLineBreaks(velmora::gui::FromUtf8(velmora::kDisclaimerText)));
  QCOMPARE(window.StaticText3()->text(), velmora::gui::FromUtf8(velmora::kCreditLine));
  QCOMPARE(window.StaticText1()->text(), QStringLiteral("Number of Variables (5-100):"));
  QCOMPARE(window.StaticText2()->text(), QStringLiteral("Number of Subjects (100-2,500):"));
  QCOMPARE(window.CalculateBtn()->text(), QStringLiteral("Calculate"));
  QCOMPARE(window.PrintBrn()->text(), QStringLiteral("Print"));
  QCOMPARE(window.ClearBtn()->text(), QStringLiteral("Clear"));
  QCOMPARE(window.QuitBtn()->text(), QStringLiteral("Quit"));
}

void TestControlWnd::accessibleNames() {
  ControlWnd window;
  for (const QString& name : kCreationOrder) {
    auto* control = content(window)->findChild<QWidget*>(name);
    // isVisibleTo(&window) checks visibility relative to the window, which matters because this
    // window is never shown; hidden fields are skipped along with labels.
    if (!control->isVisibleTo(&window) || qobject_cast<QLabel*>(control)) continue;  // labels name themselves
    QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(name));
  }
}

void TestControlWnd::tabCyclesTheThreeTextAreas() {
  auto window = openWindow();
  // openWindow leaves the focus on EditFldVars, which is the starting point of the cycle.
  QCOMPARE(QApplication::focusWidget(), window->EditFldVars());
  // Four Tab presses from EditFldVars land on Subs, Out, Vars and Subs again, so the cycle wraps
  // and never stops on a button or canvas.
  const QList<QWidget*> cycle = {window->EditFldSubs(), window->EditFldOut(), window->EditFldVars(),
                                 window->EditFldSubs()};
  for (QWidget* next : cycle) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), next);
  }
}

void TestControlWnd::hiddenFieldsNeverTakeFocus() {
  auto window = openWindow();
  for (QWidget* hidden :
       {static_cast<QWidget*>(window->EigenFld()), static_cast<QWidget*>(window->SerrorFld()),
        static_cast<QWidget*>(window->infoFld())}) {
    // Clicks the content at the centre of each hidden field's rectangle; focus must stay on
    // EditFldVars, so the click must not give any hidden field focus.
    QTest::mouseClick(content(*window), Qt::LeftButton, {}, geometryInContent(*window, hidden).center());
    QCOMPARE(QApplication::focusWidget(), window->EditFldVars());
  }
}

void TestControlWnd::inputFieldLimits_data() {
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("kept");
  // Each key the field does not take sounds the alert, so that no character
  // goes missing unnoticed.
  QTest::addColumn<int>("refused");
  // Typing 1234 keeps 123 and refuses the fourth key, giving one beep.
  QTest::newRow("variables: three digits") << "EditFldVars"
                                           << "1234"
                                           << "123" << 1;
  // Of a1-2.x, only 1 and 2 are taken; a, -, . and x are refused, giving four beeps.
  QTest::newRow("variables: digits only") << "EditFldVars"
                                          << "a1-2.x"
                                          << "12" << 4;
  QTest::newRow("variables: a decimal point") << "EditFldVars"
                                              << "9.5"
                                              << "95" << 1;
  // Typing 123456 keeps the first four characters, and the last two keys are refused.
  QTest::newRow("subjects: four characters") << "EditFldSubs"
                                             << "123456"
                                             << "1234" << 2;
  // The subjects field has no mask: what is typed stays, for Calculate to
  // read and refuse.
  QTest::newRow("subjects: a decimal point") << "EditFldSubs"
                                             << "99.9"
                                             << "99.9" << 0;
  QTest::newRow("subjects: a minus sign") << "EditFldSubs"
                                          << "-100"
                                          << "-100" << 0;
  QTest::newRow("subjects: an exponent") << "EditFldSubs"
                                         << "1e3"
                                         << "1e3" << 0;
  // The comma is taken, so 2,50 already fills the four characters and the final 0 is the single
  // refused key.
  QTest::newRow("subjects: a thousands separator") << "EditFldSubs"
                                                   << "2,500"
                                                   << "2,50" << 1;
}

void TestControlWnd::inputFieldLimits() {
  QFETCH(QString, field);
  QFETCH(QString, typed);
  QFETCH(QString, kept);
  QFETCH(int, refused);
  // Created before the window, so every alert raised from opening onward is recorded as a string
  // such as "beep".
  AlertRecorder alerts;
  auto window = openWindow();
  auto* edit = content(*window)->findChild<QLineEdit*>(field);
  edit->setFocus();
  QTest::keyClicks(edit, typed);
  QCOMPARE(edit->text(), kept);
  // QStringList(n, s) holds n copies of s; for example, a refused count of 4 expects four "beep"
  // entries and 0 expects none.
  QCOMPARE(alerts.events, QStringList(refused, QStringLiteral("beep")));
}

void TestControlWnd::pastedText_data() {
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("before");
  QTest::addColumn<QString>("pasted");
  QTest::addColumn<QString>("kept");
  QTest::addColumn<bool>("refused");
  // A spreadsheet cell brings its line end; the white space around goes.
  QTest::newRow("subjects: spaces around") << "EditFldSubs"
                                           << ""
                                           << " 250 "
                                           << "250" << false;
  QTest::newRow("subjects: a line end after") << "EditFldSubs"
                                              << ""
                                              << "250\n"
                                              << "250" << false;
  QTest::newRow("subjects: a cell with CR LF") << "EditFldSubs"
                                               << ""
                                               << "\t2500\r\n"
                                               << "2500" << false;
  // Otherwise the paste is kept whole, longer than typing allows, so
  // that Calculate sees it and refuses it.
  QTest::newRow("subjects: a thousands separator") << "EditFldSubs"
                                                   << ""
                                                   << "2,500"
                                                   << "2,500" << false;
  QTest::newRow("subjects: five digits") << "EditFldSubs"
                                         << ""
                                         << "12345"
                                         << "12345" << false;
  // The existing 99 is selected by pastedText before the paste, so the trimmed 300 replaces it
  // rather than joining it.
  QTest::newRow("subjects: over a selection") << "EditFldSubs"
                                              << "99"
                                              << " 300\n"
                                              << "300" << false;
  QTest::newRow("variables: spaces around") << "EditFldVars"
                                            << ""
                                            << "  25 "
                                            << "25" << false;
  // The variables field holds three digits at most; what it cannot hold
  // is refused whole, with the alert, never cut down to digits.
  QTest::newRow("variables: a decimal point") << "EditFldVars"
                                              << ""
                                              << "2.5"
                                              << "" << true;
  QTest::newRow("variables: four digits") << "EditFldVars"
                                          << ""
                                          << "1000"
                                          << "" << true;
  // The 7 is selected when -10 is refused, and it survives because nothing is pasted over it.
  QTest::newRow("variables: a minus sign") << "EditFldVars"
                                           << "7"
                                           << "-10"
                                           << "7" << true;
}

// Ctrl+V, the Edit menu's Paste and the field's own menu all paste alike;
// the key is tried here, the commands share its code.
void TestControlWnd::pastedText() {
  QFETCH(QString, field);
  QFETCH(QString, before);
  QFETCH(QString, pasted);
  QFETCH(QString, kept);
  QFETCH(bool, refused);
  AlertRecorder alerts;
  auto window = openWindow();
  auto* edit = content(*window)->findChild<QLineEdit*>(field);
  edit->setFocus();
  // Setting the text and then selecting all of it makes the paste replace any prior entry; with an
  // empty entry there is nothing selected and the paste simply inserts.
  edit->setText(before);
  edit->selectAll();
  QGuiApplication::clipboard()->setText(pasted);
  QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(edit->text(), kept);
  // A refused paste raises a single beep and no message; a taken one raises nothing.
  QCOMPARE(alerts.events, refused ? QStringList{"beep"} : QStringList{});
}

void TestControlWnd::disclaimerHides_data() {
  // Each row's number selects one branch of the switch in disclaimerHides.
  QTest::addColumn<int>("way");
  QTest::newRow("pointer enters the output area") << 0;
  QTest::newRow("pointer enters over the disclaimer") << 1;
  QTest::newRow("Tab into the output area") << 2;
  QTest::newRow("click into the output area") << 3;
  QTest::newRow("key in the output area") << 4;
  QTest::newRow("question mark") << 5;
  QTest::newRow("Clear") << 6;
  // Calculate, the seventh way, is tested with the Calculate cases.
}

// Every way must hide the disclaimer without raising any alert; the two opening checks fix the
// starting state that every branch relies on.
void TestControlWnd::disclaimerHides() {
  QFETCH(int, way);
  AlertRecorder alerts;
  auto window = openWindow();
  QVERIFY(window->DisclaimFld()->isVisible());
  QCOMPARE(QApplication::focusWidget(), window->EditFldVars());
  QWidget* output = window->EditFldOut()->viewport();
  switch (way) {
    case 0:
      // Near the viewport's lower-left corner, left of and below the disclaimer's rectangle, so
      // this hover is on the output area itself.
      QTest::mouseMove(output, QPoint(5, output->height() - 5));
      break;
    case 1:
      QTest::mouseMove(window->DisclaimFld(), window->DisclaimFld()->rect().center());
      break;
    case 2:
      // Two Tab presses take the focus from EditFldVars through EditFldSubs into the output area.
      QTest::keyClick(window->EditFldVars(), Qt::Key_Tab);
      QTest::keyClick(window->EditFldSubs(), Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget(), window->EditFldOut());
      break;
    case 3:
      QTest::mouseClick(output, Qt::LeftButton, {}, QPoint(5, 5));
      QCOMPARE(QApplication::focusWidget(), window->EditFldOut());
      break;
    case 4:
      // The key both hides the disclaimer and is kept as ordinary text in the output area.
      QTest::keyClick(window->EditFldOut(), Qt::Key_A);
      QCOMPARE(window->EditFldOut()->toPlainText(), QStringLiteral("a"));
      break;
    case 5:
      QTest::mouseClick(window->Canvas2(), Qt::LeftButton);
      break;
    case 6:
      QTest::mouseClick(window->ClearBtn(), Qt::LeftButton);
      break;
  }
  QVERIFY(!window->DisclaimFld()->isVisible());
  QVERIFY(alerts.events.isEmpty());
}

// After the disclaimer is hidden, every trigger is repeated and the window is re-activated;
// isHidden confirms the disclaimer was explicitly hidden, not merely covered by a hidden parent.
void TestControlWnd::disclaimerNeverReturns() {
  auto window = openWindow();
  QTest::mouseClick(window->ClearBtn(), Qt::LeftButton);
  QTest::mouseClick(window->Canvas2(), Qt::LeftButton);
  QTest::mouseMove(window->EditFldOut()->viewport());
  QTest::mouseMove(window->Canvas1(), QPoint(5, 5));
  QTest::keyClick(window->EditFldVars(), Qt::Key_Tab);
  QTest::mouseClick(window->ClearBtn(), Qt::LeftButton);
  // A second window takes activation, so activating the main window again runs its activation
  // handling anew.
  QWidget other;
  other.show();
  other.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&other));
  window->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window.get()));
  QVERIFY(!window->DisclaimFld()->isVisible());
  QVERIFY(window->DisclaimFld()->isHidden());
}

// The help picture replaces typed notes in the output area, leaves both number fields alone, and a
// second click at another point of the picture does not add the text twice.
void TestControlWnd::helpPictureShowsTheHelpTextOnce() {
  auto window = openWindow();
  window->EditFldVars()->setText(QStringLiteral("7"));
  window->EditFldSubs()->setText(QStringLiteral("120"));
  QTest::keyClicks(window->EditFldOut(), QStringLiteral("my own notes"));
  const QString help = velmora::gui::normalizedLineBreaks(velmora::gui::FromUtf8(velmora::kHelpText));
  QTest::mouseClick(window->Canvas2(), Qt::LeftButton, {}, QPoint(3, 3));
  QCOMPARE(window->EditFldOut()->toPlainText(), help);
  QTest::mouseClick(window->Canvas2(), Qt::LeftButton, {}, QPoint(30, 20));
  QCOMPARE(window->EditFldOut()->toPlainText(), help);
  QCOMPARE(window->EditFldVars()->text(), QStringLiteral("7"));
  QCOMPARE(window->EditFldSubs()->text(), QStringLiteral("120"));
  // The help text, once normalised, splits on blank lines into exactly ten paragraphs.
  QCOMPARE(help.split(QStringLiteral("\n\n")).size(), 10);
}

void TestControlWnd::clearEmptiesTheFields() {
  auto window = openWindow();
  window->EditFldVars()->setText(QStringLiteral("12"));
  window->EditFldSubs()->setText(QStringLiteral("300"));
  // The help text is shown first so the output area has something for Clear to empty, and focus is
  // moved away so its return to EditFldVars can be observed.
  QTest::mouseClick(window->Canvas2(), Qt::LeftButton);
  window->EditFldOut()->setFocus();
  QTest::mouseClick(window->ClearBtn(), Qt::LeftButton);
  QCOMPARE(window->EditFldVars()->text(), QString());
  QCOMPARE(window->EditFldSubs()->text(), QString());
  QCOMPARE(window->EditFldOut()->toPlainText(), QString());
  QCOMPARE(QApplication::focusWidget(), window->EditFldVars());
  QVERIFY(!window->DisclaimFld()->isVisible());
}

void TestControlWnd::activationSetsTheState() {
  ControlWnd window;
  // Before activation, the state is blank (VarMax 0, kEOL empty); the limits below appear only
  // once the window has been activated.
  QCOMPARE(window.windowState().VarMax, 0);
  QCOMPARE(window.windowState().kEOL, std::string());
  window.show();
  window.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  const velmora::WindowState& state = window.windowState();
  QCOMPARE(state.Vars, 0);
  QCOMPARE(state.Subs, 0);
  QCOMPARE(state.VarMin, 5);
  QCOMPARE(state.VarMax, 100);
  QCOMPARE(state.SubMin, 100);
  QCOMPARE(state.SubMax, 2500);
  QCOMPARE(state.kEOL, std::string("\r\n"));
}

// Types the two numbers and presses Calculate with the mouse.
void calculate(ControlWnd& window, const QString& variables, const QString& subjects) {
  window.EditFldVars()->setText(variables);
  window.EditFldSubs()->setText(subjects);
  QTest::mouseClick(window.CalculateBtn(), Qt::LeftButton);
}

// The report the engine writes for these entries, one string per line.
QStringList engineReport(const QString& variables, const QString& subjects) {
  // A separate WindowState, activated so it has the same limits activationSetsTheState shows,
  // yields the engine's own report for comparison without any window.
  velmora::WindowState window;
  window.activate();
  const velmora::CalculateOutcome outcome = velmora::Calculate(
      window, variables.toStdString(), subjects.toStdString(), {"12/13/2026", "2:05:06 PM"});
  QStringList lines;
  // Engine reports end lines with \r\n (the kEOL checked in activationSetsTheState); crlfLines
  // splits at those ends.
  for (const std::string& line : crlfLines(outcome.report.value())) lines << QString::fromStdString(line);
  return lines;
}

void TestControlWnd::calculateWritesTheReport_data() {
  QTest::addColumn<QString>("variables");
  QTest::addColumn<QString>("subjects");
  QTest::addColumn<int>("rows");
  // Every report has rows + 11 lines; for example, 7 x 120 expects 5 rows and therefore 16 lines.
  QTest::newRow("7 x 120") << "7"
                           << "120" << 5;
  QTest::newRow("grid point 10 x 200") << "10"
                                       << "200" << 10;
  QTest::newRow("100 x 2500") << "100"
                              << "2500" << 100;
  QTest::newRow("100 x 100") << "100"
                             << "100" << 100;
  // 2500.9 is accepted, and Subs is stored truncated, qint64(2500.9) = 2500, as checked below.
  QTest::newRow("5 x 2500.9") << "5"
                              << "2500.9" << 5;
  // Read as a number is read: 1e3 is 1000, not the 13 its digits make.
  QTest::newRow("10 x 1e3") << "10"
                            << "1e3" << 10;
}

void TestControlWnd::calculateWritesTheReport() {
  QFETCH(QString, variables);
  QFETCH(QString, subjects);
  QFETCH(int, rows);
  AlertRecorder alerts;
  auto window = openWindow();
  QElapsedTimer timer;
  timer.start();
  calculate(*window, variables, subjects);
  qInfo("Calculate, %s: %.1f ms", QTest::currentDataTag(), double(timer.nsecsElapsed()) / 1e6);

  // The display text uses \n, and a trailing \n leaves an empty last piece, which the next line
  // removes and checks.
  QStringList shown = window->EditFldOut()->toPlainText().split(QLatin1Char('\n'));
  QCOMPARE(shown.takeLast(), QString());  // the text ends with a line break
  QStringList expected = engineReport(variables, subjects);
  QCOMPARE(shown.size(), rows + 11);
  QCOMPARE(shown.size(), expected.size());
  // The date line (its text: dateLineFromAFixedClock): a date, three
  // spaces, a time.
  const QStringList dateLine = shown.takeFirst().split(QStringLiteral("   "));
  QCOMPARE(dateLine.size(), 2);
  QVERIFY(!dateLine[0].isEmpty() && !dateLine[1].isEmpty());
  expected.removeFirst();
  QCOMPARE(shown, expected);

  QVERIFY(alerts.events.isEmpty());
  QCOMPARE(window->windowState().Vars, variables.toLongLong());
  QCOMPARE(window->windowState().Subs, qint64(subjects.toDouble()));
  QCOMPARE(QApplication::focusWidget(), window->EditFldVars());
  // The view shows the report's top: its first line is drawn at the top of
  // the output area, whatever the report's length.
  QTextEdit* output = window->EditFldOut();
  QCOMPARE(output->textCursor().position(), 0);
  QCOMPARE(output->verticalScrollBar()->value(), 0);
  QCOMPARE(output->cursorForPosition(QPoint(5, 5)).blockNumber(), 0);
  // A 100-row report (111 lines) is longer than the view, so a positive scroll maximum shows that
  // the top-of-view checks above are meaningful.
  if (rows == 100) QVERIFY(output->verticalScrollBar()->maximum() > 0);
}

void TestControlWnd::dateLineFromAFixedClock_data() {
  QTest::addColumn<QDateTime>("moment");
  QTest::addColumn<QString>("line");
  // The test runs with the locale en_US and the time zone UTC (set by the
  // build): dates as month/day/year, times on the 12-hour clock.
  QTest::newRow("an afternoon") << QDateTime(QDate(2026, 3, 7), QTime(14, 5, 9)) << "3/7/26   2:05:09 PM UTC";
  QTest::newRow("just after midnight, New Year")
      << QDateTime(QDate(2027, 1, 1), QTime(0, 0, 1)) << "1/1/27   12:00:01 AM UTC";
  QTest::newRow("a morning in December")
      << QDateTime(QDate(2025, 12, 31), QTime(9, 30, 0)) << "12/31/25   9:30:00 AM UTC";
}

// A report calculated at a known moment starts with that moment in the
// system's short date and long time forms.
void TestControlWnd::dateLineFromAFixedClock() {
  QFETCH(QDateTime, moment);
  QFETCH(QString, line);
  // Guards the expected strings, which are written for en_US formats.
  QCOMPARE(QLocale::system().name(), QStringLiteral("en_US"));
  velmora::gui::SetClock([moment] { return moment; });
  // QCOMPARE returns early on failure; the scope guard still restores the real clock by passing an
  // empty function.
  const auto systemClock = qScopeGuard([] { velmora::gui::SetClock({}); });
  auto window = openWindow();
  calculate(*window, QStringLiteral("7"), QStringLiteral("120"));
  // Section 0 is the text before the first \n, i.e. the date line.
  QCOMPARE(window->EditFldOut()->toPlainText().section(QLatin1Char('\n'), 0, 0), line);
}

void TestControlWnd::returnCalculates_data() {
  QTest::addColumn<QString>("field");
  QTest::addColumn<int>("key");
  QTest::newRow("Return in the variables field") << "EditFldVars" << int(Qt::Key_Return);
  QTest::newRow("Return in the subjects field") << "EditFldSubs" << int(Qt::Key_Return);
  QTest::newRow("Enter in the subjects field") << "EditFldSubs" << int(Qt::Key_Enter);
}

// The two numbers typed and Return pressed, as a person enters them.
void TestControlWnd::returnCalculates() {
  // The fields are filled by real key presses, as a person would, before Return or Enter is
  // pressed in the chosen field.
  QFETCH(QString, field);
  QFETCH(int, key);
  AlertRecorder alerts;
  auto window = openWindow();
  QTest::keyClicks(window->EditFldVars(), QStringLiteral("12"));
  QTest::keyClick(window->EditFldVars(), Qt::Key_Tab);
  QTest::keyClicks(window->EditFldSubs(), QStringLiteral("2500"));
  auto* edit = content(*window)->findChild<QLineEdit*>(field);
  edit->setFocus();
  // The key is stored in the table as an int and cast back here; Qt::Key_Enter is the keypad key,
  // as opposed to Return.
  QTest::keyClick(edit, Qt::Key(key));
  QVERIFY(alerts.events.isEmpty());
  QCOMPARE(window->windowState().Vars, 12);
  QCOMPARE(window->windowState().Subs, 2500);
  // The -1 drops the empty piece after the final \n; the line counts match even though the date
  // lines differ.
  QCOMPARE(window->EditFldOut()->toPlainText().split(QLatin1Char('\n')).size() - 1,
           engineReport(QStringLiteral("12"), QStringLiteral("2500")).size());
}

void TestControlWnd::calculateRejects_data() {
  QTest::addColumn<QString>("variables");
  QTest::addColumn<QString>("subjects");
  QTest::addColumn<QStringList>("events");
  QTest::addColumn<QString>("focus");
  QTest::addColumn<qint64>("vars");
  QTest::addColumn<qint64>("subs");
  // The messages are compared exactly, including the full stop that ends only the variables
  // message.
  const QString subjectsMessage = QStringLiteral("message: Number of subjects must be 100-2,500");
  const QString variablesMessage = QStringLiteral("message: Number of variables must be 5-100.");
  QTest::newRow("no subjects") << "7"
                               << "" << QStringList{"beep", subjectsMessage} << "EditFldSubs" << qint64(7)
                               << qint64(0);
  QTest::newRow("99.9 subjects") << "7"
                                 << "99.9" << QStringList{"beep", subjectsMessage} << "EditFldSubs"
                                 << qint64(7) << qint64(0);
  QTest::newRow("-100 subjects") << "7"
                                 << "-100" << QStringList{"beep", subjectsMessage} << "EditFldSubs"
                                 << qint64(7) << qint64(0);
  QTest::newRow("2,500 subjects pasted")
      << "7"
      << "2,500" << QStringList{"beep", subjectsMessage} << "EditFldSubs" << qint64(7) << qint64(0);
  QTest::newRow("2501 subjects") << "100"
                                 << "2501" << QStringList{"beep", subjectsMessage} << "EditFldSubs"
                                 << qint64(100) << qint64(0);
  // A variables rejection records its message before its beep, the reverse of a subjects
  // rejection; the accepted subjects value, 200, is still stored.
  QTest::newRow("3 variables") << "3"
                               << "200" << QStringList{variablesMessage, "beep"} << "EditFldVars" << qint64(0)
                               << qint64(200);
  QTest::newRow("101 variables") << "101"
                                 << "200" << QStringList{variablesMessage, "beep"} << "EditFldVars"
                                 << qint64(0) << qint64(200);
  // When both entries are refused, the subjects events come first and the variables events follow,
  // and focus ends on EditFldVars.
  QTest::newRow("both") << "4"
                        << "abc" << QStringList{"beep", subjectsMessage, variablesMessage, "beep"}
                        << "EditFldVars" << qint64(0) << qint64(0);
}

// The first, accepted calculation gives the output area a report to keep; the refused one must
// leave that report intact, clear the accepted state and leave Print with nothing to print.
void TestControlWnd::calculateRejects() {
  QFETCH(QString, variables);
  QFETCH(QString, subjects);
  QFETCH(QStringList, events);
  QFETCH(QString, focus);
  QFETCH(qint64, vars);
  QFETCH(qint64, subs);
  AlertRecorder alerts;
  auto window = openWindow();
  calculate(*window, QStringLiteral("7"), QStringLiteral("120"));
  const QString earlier = window->EditFldOut()->toPlainText();
  calculate(*window, variables, subjects);
  QCOMPARE(alerts.events, events);
  QCOMPARE(QApplication::focusWidget()->objectName(), focus);
  // The refused text is selected, so that typing replaces it.
  auto* refused = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  QVERIFY(refused != nullptr);
  // The whole refused entry is selected, so typing replaces it; for an empty entry both texts are
  // empty.
  QCOMPARE(refused->selectedText(), refused->text());
  QCOMPARE(window->EditFldOut()->toPlainText(), earlier);
  QCOMPARE(window->windowState().Vars, vars);
  QCOMPARE(window->windowState().Subs, subs);
  QVERIFY(!window->windowState().hasAcceptedCalculation());
  QTest::mouseClick(window->PrintBrn(), Qt::LeftButton);
  // mid skips the events raised by the rejection itself, leaving only what Print raised.
  QCOMPARE(alerts.events.mid(events.size()), QStringList({"beep", "message: Nothing to print."}));
}

void TestControlWnd::calculateHidesTheDisclaimer_data() {
  QTest::addColumn<QString>("variables");
  QTest::addColumn<QString>("subjects");
  QTest::newRow("accepted") << "7"
                            << "120";
  // Even empty, refused entries hide the disclaimer.
  QTest::newRow("rejected") << ""
                            << "";
}

void TestControlWnd::calculateHidesTheDisclaimer() {
  QFETCH(QString, variables);
  QFETCH(QString, subjects);
  AlertRecorder alerts;
  auto window = openWindow();
  QVERIFY(window->DisclaimFld()->isVisible());
  calculate(*window, variables, subjects);
  QVERIFY(!window->DisclaimFld()->isVisible());
}

void TestControlWnd::secondCalculateReplacesTheReport() {
  auto window = openWindow();
  calculate(*window, QStringLiteral("7"), QStringLiteral("120"));
  const QString first = window->EditFldOut()->toPlainText();
  calculate(*window, QStringLiteral("7"), QStringLiteral("120"));
  const QString second = window->EditFldOut()->toPlainText();
  // Section 1 onward drops the date line, which can differ between the two calls; equal remainders
  // mean the report was replaced, whereas an appended report would be longer.
  QCOMPARE(second.section(QLatin1Char('\n'), 1), first.section(QLatin1Char('\n'), 1));
}

void TestControlWnd::undoTakesBackOnlyTyping_data() {
  QTest::addColumn<int>("replacement");
  // Each row selects a branch of the switch in undoTakesBackOnlyTyping.
  QTest::newRow("a new report") << 0;
  QTest::newRow("Clear") << 1;
  QTest::newRow("the help text") << 2;
}

// A new report, Clear and the help text start the output area's history
// afresh: Ctrl+Z brings back neither an earlier report nor what was typed
// before, but still takes back what is typed after.
void TestControlWnd::undoTakesBackOnlyTyping() {
  QFETCH(int, replacement);
  AlertRecorder alerts;
  auto window = openWindow();
  QTextEdit* output = window->EditFldOut();
  calculate(*window, QStringLiteral("7"), QStringLiteral("120"));
  output->setFocus();
  // These notes are typed before the replacement so there is earlier typing in the history for
  // Ctrl+Z to fail to restore.
  QTest::keyClicks(output, QStringLiteral("my notes"));
  switch (replacement) {
    case 0:
      calculate(*window, QStringLiteral("9"), QStringLiteral("150"));
      break;
    case 1:
      QTest::mouseClick(window->ClearBtn(), Qt::LeftButton);
      break;
    case 2:
      QTest::mouseClick(window->Canvas2(), Qt::LeftButton);
      break;
  }
  const QString replaced = output->toPlainText();
  QVERIFY(!replaced.contains(QStringLiteral("my notes")));
  output->setFocus();
  QTest::keyClick(output, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(output->toPlainText(), replaced);
  QTest::keyClicks(output, QStringLiteral("typed"));
  QVERIFY(output->toPlainText() != replaced);
  // One Ctrl+Z takes back the whole typed word here, returning exactly to the replaced text.
  QTest::keyClick(output, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(output->toPlainText(), replaced);
  QVERIFY(alerts.events.isEmpty());
}

void TestControlWnd::pasteIsBounded_data() {
  QTest::addColumn<QString>("existing");
  QTest::addColumn<bool>("selectAll");
  QTest::addColumn<QString>("pasted");
  QTest::addColumn<bool>("taken");
  // Builds a string of n copies of c.
  const auto run = [](char c, int n) { return QString(n, QLatin1Char(c)); };
  // 99 y characters plus a line break make 100 characters; repeated 5000 times, that is 500,000
  // characters in lines of 99.
  const QString hundreds = (run('y', 99) + QLatin1Char('\n')).repeated(5000);
  // Exactly 10,000 characters in one line is at the line limit and is taken; 10,001 is refused.
  QTest::newRow("a line of 10,000 characters") << QString() << false << run('x', 10000) << true;
  QTest::newRow("a line of 10,001 characters") << QString() << false << run('x', 10001) << false;
  // The cursor ends after the 6000 a characters, so 4001 b characters join that line: 10,001
  // characters, one over the limit.
  QTest::newRow("joined to the line it lands in") << run('a', 6000) << false << run('b', 4001) << false;
  // The leading line break starts a new line of 9000 characters; the total of 15,001 is within
  // both limits.
  QTest::newRow("after a line break of its own") << run('a', 6000) << false << "\n" + run('b', 9000) << true;
  // The selection covers all the existing text, so the pasted 10,000 b characters form the only
  // line.
  QTest::newRow("in place of a selection") << run('a', 6000) << true << run('b', 10000) << true;
  QTest::newRow("500,000 characters in lines") << QString() << false << hundreds << true;
  // z joins the first pasted line, making only 100 characters, so the refusal comes from the
  // total: 1 + 500,000 = 500,001.
  QTest::newRow("one character more") << QStringLiteral("z") << false << hundreds << false;
  QTest::newRow("a single huge line") << QString() << false << run('x', 10'000'000) << false;
}

// Ctrl+V of a text the output area could not lay out promptly is refused
// with a beep and a message naming the limits; the text stays as it was and
// typing goes on.
void TestControlWnd::pasteIsBounded() {
  QFETCH(QString, existing);
  QFETCH(bool, selectAll);
  QFETCH(QString, pasted);
  QFETCH(bool, taken);
  AlertRecorder alerts;
  auto window = openWindow();
  QTextEdit* output = window->EditFldOut();
  output->setPlainText(existing);
  output->setFocus();
  // The cursor is placed at the end so a paste appends; selectAll, when requested, makes it
  // replace everything instead.
  output->moveCursor(QTextCursor::End);
  if (selectAll) output->selectAll();
  QGuiApplication::clipboard()->setText(pasted);
  QTest::keyClick(output, Qt::Key_V, Qt::ControlModifier);
  if (taken) {
    QCOMPARE(output->toPlainText(), (selectAll ? QString() : existing) + pasted);
    QVERIFY(alerts.events.isEmpty());
  } else {
    QCOMPARE(output->toPlainText(), existing);
    QCOMPARE(alerts.events, QStringList({"beep",
                                         "message: The text is too long to paste here: the field holds at "
                                         "most 500,000 characters, and at most 10,000 in one line."}));
  }
  // Whether the paste was taken or refused, typing must still work afterwards: q lands at the end.
  QTest::keyClick(output, Qt::Key_Q);
  QVERIFY(output->toPlainText().endsWith(QLatin1Char('q')));
}

// A Calculate that rejects its input leaves the output area alone, and the
// typing before it can still be taken back.
void TestControlWnd::rejectedCalculateKeepsTheHistory() {
  // 3 variables is refused, so the output area keeps the typed notes, and one Ctrl+Z removes them
  // and brings back the report.
  AlertRecorder alerts;
  auto window = openWindow();
  QTextEdit* output = window->EditFldOut();
  calculate(*window, QStringLiteral("7"), QStringLiteral("120"));
  const QString report = output->toPlainText();
  output->setFocus();
  QTest::keyClicks(output, QStringLiteral("notes"));
  const QString typed = output->toPlainText();
  calculate(*window, QStringLiteral("3"), QStringLiteral("120"));
  QCOMPARE(output->toPlainText(), typed);
  output->setFocus();
  QTest::keyClick(output, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(output->toPlainText(), report);
}

// Clear empties the output area, but Vars and Subs from the last accepted calculation remain in
// the state.
void TestControlWnd::clearKeepsTheRecord() {
  auto window = openWindow();
  calculate(*window, QStringLiteral("12"), QStringLiteral("300"));
  QTest::mouseClick(window->ClearBtn(), Qt::LeftButton);
  QCOMPARE(window->EditFldOut()->toPlainText(), QString());
  QCOMPARE(window->windowState().Vars, 12);
  QCOMPARE(window->windowState().Subs, 300);
}

// The About entry, bound to the window, is enabled when the window comes to
// the front, and choosing it asks for the About window.
void TestControlWnd::aboutMenuHandler() {
  // The About item is tied to the window, enabled when the window comes to the front, and asks for
  // the About window when chosen.
  velmora::gui::AppleMenuItem about;
  about.setText(QStringLiteral("About"));  // a hidden action is never enabled
  auto window = openWindow();
  window->AddMenuHandlers(about);
  QSignalSpy requests(window.get(), &ControlWnd::aboutRequested);
  QWidget other;
  other.show();
  other.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&other));
  // Disabled while the other window is active, so the enabling observed next must come from the
  // main window's activation.
  about.setEnabled(false);
  window->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window.get()));
  QVERIFY(about.enabled());
  about.action()->trigger();
  QCOMPARE(requests.size(), 1);
  // AboutVelmora_Action returns false and still emits a second request.
  QVERIFY(!window->AboutVelmora_Action());
  QCOMPARE(requests.size(), 2);
}

void TestControlWnd::quitEndsTheEventLoop_data() {
  QTest::addColumn<bool>("byClosing");
  QTest::newRow("Quit button") << false;
  QTest::newRow("closing the window") << true;
}

// Either way of quitting must end the event loop with exit code 0 while another window is still
// open.
void TestControlWnd::quitEndsTheEventLoop() {
  QFETCH(bool, byClosing);
  auto window = openWindow();
  // Another window stays open, so that only the main window's own handler
  // can end the loop.
  QWidget about;
  about.show();
  // A zero-delay single shot runs once exec has started the loop; with window.get() as the context
  // object, it is dropped if that window is gone.
  QTimer::singleShot(0, window.get(), [&window, byClosing] {
    if (byClosing) {
      window->close();
    } else {
      QTest::mouseClick(window->QuitBtn(), Qt::LeftButton);
    }
  });
  QTimer fallback;
  fallback.setSingleShot(true);
  // If the loop is not ended within 5 s, this exits it with 99, so a quit that does nothing fails
  // the comparison instead of hanging the run.
  connect(&fallback, &QTimer::timeout, [] { QCoreApplication::exit(99); });
  fallback.start(5000);
  QCOMPARE(QCoreApplication::exec(), 0);
}

void TestControlWnd::sharedInstance() {
  // instance() must return a shown window and the same pointer on every call; this case deletes it
  // at the end.
  ControlWnd* first = ControlWnd::instance();
  QVERIFY(first);
  QVERIFY(first->isVisible());
  QCOMPARE(ControlWnd::instance(), first);
  delete first;
}

void TestControlWnd::snapshots() {
  auto window = openWindow();
  const QString dir = QStringLiteral(VELMORA_SNAPSHOT_DIR);
  // mkpath creates the directory along with any missing parents, and it also succeeds when the
  // directory already exists.
  QVERIFY(QDir().mkpath(dir));
  // Three snapshots are saved: the empty window, the 7 x 120 report, and the help text.
  QVERIFY(window->grab().save(dir + QStringLiteral("/main-window-empty.png")));
  calculate(*window, QStringLiteral("7"), QStringLiteral("120"));
  QVERIFY(window->grab().save(dir + QStringLiteral("/main-window-report-7x120.png")));
  QTest::mouseClick(window->Canvas2(), Qt::LeftButton);
  QVERIFY(window->grab().save(dir + QStringLiteral("/main-window-help.png")));
}

// QTEST_MAIN creates the application object and runs this class's slots; the moc include is needed
// because a Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestControlWnd)
#include "test_control_wnd.moc"
