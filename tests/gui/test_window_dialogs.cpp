// The main window with its real message boxes and the real print dialog, on
// a display where closing them re-activates the window (an X server with a
// window manager, see with_x_display.sh). The boxes are answered by key
// presses once they are up and active, as a person answers them.

#include <functional>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include "gui/picture_files.h"
#include "mainwindow/control_wnd.h"
#include "tests/support/process_run.h"

using velmora::ControlWnd;

// How long to wait for the window manager and the X server at most: long,
// for a loaded machine; a passing test waits only as long as it must.
constexpr int kPatience = 20000;

namespace {

// Answers the program's modal boxes one after another, from a timer that
// runs inside their own event loops. Each answer is given once its box is
// shown and active; what each box was is recorded: "message: <text>" or
// "print dialog".
class ModalAnswers : public QObject {
 public:
  using Answer = std::function<void(QWidget*)>;

  explicit ModalAnswers(QList<Answer> answers) : answers_(std::move(answers)) {
    connect(&poll_, &QTimer::timeout, this, &ModalAnswers::answerActiveBox);
    poll_.start(20);
  }

  QStringList seen;
  QList<QSize> sizes;
  QStringList titles;
  QList<QFont> fonts;
  // The file each print dialog offered as it came up.
  QStringList offeredFiles;

 private:
  void answerActiveBox() {
    QWidget* box = QApplication::activeModalWidget();
    if (box == nullptr || box == answered_ || !box->isVisible() || !box->isActiveWindow()) return;
    answered_ = box;
    if (auto* message = qobject_cast<QMessageBox*>(box)) {
      seen << QStringLiteral("message: ") + message->text();
    } else if (qobject_cast<QPrintDialog*>(box)) {
      seen << QStringLiteral("print dialog");
      const auto* fileName = box->findChild<QLineEdit*>(QStringLiteral("filename"));
      offeredFiles << (fileName != nullptr ? fileName->text() : QString());
    } else {
      seen << QString::fromLatin1(box->metaObject()->className());
    }
    sizes << box->size();
    titles << box->windowTitle();
    fonts << box->font();
    if (answers_.isEmpty()) {
      QTest::keyClick(box, Qt::Key_Escape);
    } else {
      answers_.takeFirst()(box);
    }
  }

  QList<Answer> answers_;
  QTimer poll_;
  QPointer<QWidget> answered_;
};

// Escape closes a message box and cancels the print dialog.
void pressEscape(QWidget* box) {
  QTest::keyClick(box, Qt::Key_Escape);
}

// Return presses a message box's only button.
void pressReturn(QWidget* box) {
  QTest::keyClick(box, Qt::Key_Return);
}

// In the print dialog: the file printer (what Qt offers when no printer is
// set up), the file name typed over the proposed one, Return to print.
ModalAnswers::Answer printToFile(const QString& path) {
  return [path](QWidget* dialog) {
    auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
    auto* fileName = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
    if (printers == nullptr || fileName == nullptr) {
      qWarning("the print dialog has no printer list or file name field");
      QTest::keyClick(dialog, Qt::Key_Escape);
      return;
    }
    const int toFile = printers->count() - 1;  // Qt lists printing to a file last
    if (printers->currentIndex() != toFile) printers->setCurrentIndex(toFile);
    fileName->setFocus();
    fileName->selectAll();
    QTest::keyClicks(fileName, path);
    QTest::keyClick(fileName, Qt::Key_Return);
  };
}

QString pdfText(const QString& pdf) {
  const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
  if (tool.isEmpty()) return {};
  return QString::fromUtf8(runProcess(tool, {QStringLiteral("-layout"), pdf, QStringLiteral("-")}).out);
}

// Counts the window's activations.
class ActivationCounter : public QObject {
 public:
  explicit ActivationCounter(QWidget* window) { window->installEventFilter(this); }
  int activations = 0;
  int deactivations = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::WindowActivate) ++activations;
    if (event->type() == QEvent::WindowDeactivate) ++deactivations;
    return false;
  }
};

void calculate(ControlWnd& window, const QString& variables, const QString& subjects) {
  window.EditFldVars()->setText(variables);
  window.EditFldSubs()->setText(subjects);
  QTest::mouseClick(window.CalculateBtn(), Qt::LeftButton);
}

// The line of the report that names the first eigenvalue, as pdftotext
// shows it.
QString firstRow(const ControlWnd& window) {
  const QStringList lines = window.EditFldOut()->toPlainText().split(QLatin1Char('\n'));
  for (const QString& line : lines) {
    if (line.trimmed().startsWith(QLatin1String("1 "))) return line.simplified();
  }
  return {};
}

}  // namespace

class TestWindowDialogs : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();
  void printAgainAfterTheDialog_data();
  void printAgainAfterTheDialog();
  void messageBoxesLeaveTheRecord();
  void messageBoxShowsItsWholeTitle();
  void anotherApplicationInBetweenForgetsTheCalculation();

 private:
  std::unique_ptr<ControlWnd> window_;
  QTemporaryDir dir_;
};

void TestWindowDialogs::initTestCase() {
  QVERIFY2(QGuiApplication::platformName() != QLatin1String("offscreen"),
           "needs a display where windows are activated (run through with_x_display.sh)");
  QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(), "poppler-utils is needed");
  QGuiApplication::setApplicationDisplayName(QStringLiteral("Velmora Analysis"));
  velmora::gui::SetPictureDirectories({QStringLiteral(VELMORA_PICTURE_DIR)});
}

void TestWindowDialogs::init() {
  window_ = std::make_unique<ControlWnd>();
  window_->show();
  window_->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window_.get(), kPatience));
}

void TestWindowDialogs::cleanup() {
  window_.reset();
}

void TestWindowDialogs::printAgainAfterTheDialog_data() {
  QTest::addColumn<bool>("cancelFirst");
  QTest::newRow("Print, Print") << false;
  QTest::newRow("Print, Cancel, Print") << true;
}

// Each Print brings the real dialog; once it has closed and the window is
// active again, Print still prints.
void TestWindowDialogs::printAgainAfterTheDialog() {
  QFETCH(bool, cancelFirst);
  const QString prefix = cancelFirst ? QStringLiteral("cancel-") : QStringLiteral("print-");
  const QString first = dir_.filePath(prefix + QStringLiteral("first.pdf"));
  const QString second = dir_.filePath(prefix + QStringLiteral("second.pdf"));
  ModalAnswers answers(
      {cancelFirst ? ModalAnswers::Answer(pressEscape) : printToFile(first), printToFile(second)});
  ActivationCounter counter(window_.get());
  calculate(*window_, QStringLiteral("12"), QStringLiteral("300"));
  const QString row = firstRow(*window_);
  QVERIFY(!row.isEmpty());

  QTest::mouseClick(window_->PrintBrn(), Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(window_->isActiveWindow(), kPatience);
  // The dialog took the focus and gave it back.
  QTRY_COMPARE_WITH_TIMEOUT(counter.activations, 1, kPatience);
  QTest::mouseClick(window_->PrintBrn(), Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(window_->isActiveWindow(), kPatience);
  QTRY_COMPARE_WITH_TIMEOUT(counter.activations, 2, kPatience);

  QCOMPARE(answers.seen, QStringList({"print dialog", "print dialog"}));
  // The second dialog offers the file the first printed to.
  if (!cancelFirst) QCOMPARE(answers.offeredFiles.value(1), first);
  QCOMPARE(QFile::exists(first), !cancelFirst);
  for (const QString& pdf : cancelFirst ? QStringList{second} : QStringList{first, second}) {
    QVERIFY2(pdfText(pdf).simplified().contains(row), qPrintable(pdf));
  }
  QCOMPARE(window_->windowState().Vars, 12);
  QCOMPARE(window_->windowState().Subs, 300);
}

// A rejected Calculate tells why in a box; closing it keeps the count that
// was accepted. "Nothing to print." is closed the same way, and a Calculate
// after it prints.
void TestWindowDialogs::messageBoxesLeaveTheRecord() {
  const QString pdf = dir_.filePath(QStringLiteral("after-boxes.pdf"));
  ModalAnswers answers({pressReturn, pressEscape, printToFile(pdf)});
  ActivationCounter counter(window_.get());
  calculate(*window_, QStringLiteral("3"), QStringLiteral("200"));
  QTRY_COMPARE_WITH_TIMEOUT(counter.activations, 1, kPatience);
  QCOMPARE(window_->windowState().Vars, 0);
  QCOMPARE(window_->windowState().Subs, 200);

  QTest::mouseClick(window_->PrintBrn(), Qt::LeftButton);
  QTRY_COMPARE_WITH_TIMEOUT(counter.activations, 2, kPatience);
  calculate(*window_, QStringLiteral("7"), QStringLiteral("120"));
  QTest::mouseClick(window_->PrintBrn(), Qt::LeftButton);
  QTRY_COMPARE_WITH_TIMEOUT(counter.activations, 3, kPatience);
  QCOMPARE(answers.seen, QStringList({"message: Number of variables must be 5-100.",
                                      "message: Nothing to print.", "print dialog"}));
  QVERIFY(pdfText(pdf).simplified().contains(firstRow(*window_)));
}

// The box is wide enough for its title, set in bold as title bars mostly
// are and measured with the box's own font, and the title bar's buttons.
void TestWindowDialogs::messageBoxShowsItsWholeTitle() {
  ModalAnswers answers({pressReturn});
  QTest::mouseClick(window_->PrintBrn(), Qt::LeftButton);
  QTRY_COMPARE_WITH_TIMEOUT(answers.seen.size(), 1, kPatience);
  QCOMPARE(answers.titles.first(), QStringLiteral("Velmora Analysis"));
  QFont titleFont = answers.fonts.first();
  titleFont.setBold(true);
  const int title = QFontMetrics(titleFont).horizontalAdvance(answers.titles.first());
  qInfo("box %d x %d for a title %d pixels wide", answers.sizes.first().width(),
        answers.sizes.first().height(), title);
  QVERIFY(answers.sizes.first().width() >= title + 150);
}

// A real switch to another application and back is an activation that
// forgets the calculation: Print then refuses.
void TestWindowDialogs::anotherApplicationInBetweenForgetsTheCalculation() {
  ModalAnswers answers({pressReturn});
  calculate(*window_, QStringLiteral("7"), QStringLiteral("120"));
  QProcess other;
  other.start(QStringLiteral(VELMORA_OTHER_APPLICATION), QStringList());
  QVERIFY(other.waitForStarted());
  QTRY_VERIFY_WITH_TIMEOUT(other.canReadLine() || other.waitForReadyRead(50), kPatience);
  QCOMPARE(other.readLine().trimmed(), QByteArray("shown"));
  QTRY_VERIFY_WITH_TIMEOUT(!window_->isActiveWindow(), kPatience);
  QVERIFY(window_->windowState().hasAcceptedCalculation());
  other.terminate();
  QVERIFY(other.waitForFinished(5000));
  window_->activateWindow();
  QTRY_VERIFY_WITH_TIMEOUT(window_->isActiveWindow(), kPatience);
  QCOMPARE(window_->windowState().Vars, 0);
  QCOMPARE(window_->windowState().Subs, 0);
  QTest::mouseClick(window_->PrintBrn(), Qt::LeftButton);
  QTRY_COMPARE_WITH_TIMEOUT(answers.seen, QStringList({"message: Nothing to print."}), kPatience);
}

QTEST_MAIN(TestWindowDialogs)
#include "test_window_dialogs.moc"
