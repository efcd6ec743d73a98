// The Velmora Study window on a real X display: opened by the program's
// argument and by a drop of the file's URL, a refusal shown beside the data
// with the last good result kept, a run cancelled half-way, and for the same
// file, settings and seed the same numbers and methods paragraph as
// `velmora-cli compare`.
#include <QAbstractButton>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "report/text_format.h"
#include "study/study_runner.h"
#include "study/study_window.h"
#include "tests/study/study_fixtures.h"
#include "tests/support/process_run.h"

using study_fixtures::Kind;
using velmora::study::StudyWindow;

namespace {

// How long to wait for the X server, the window manager and a run at most:
// long, for a loaded machine; a passing test waits only as long as it must.
constexpr int kPatience = 30000;

// The control of `window` named `name` for assistive technology.
template <typename Control>
Control* Named(QWidget* window, const QString& name) {
  // Searches every descendant of the requested type, not only direct children, and returns the
  // first whose accessible name matches, so when two controls of that type share a name the first
  // one found wins.
  for (Control* control : window->findChildren<Control*>()) {
    if (control->accessibleName() == name) return control;
  }
  // Null when no control of this type carries the name, which lets Apply fall through to the next
  // control type.
  return nullptr;
}

// Returns an empty string both when the label is absent and when it is hidden, so a check that a
// message went away passes whether the window clears the label or hides it.
QString Shown(QWidget* window, const QString& name) {
  const QLabel* label = Named<QLabel>(window, name);
  return label != nullptr && label->isVisible() ? label->text() : QString();
}

// Sets the settings listed as "name=value" (a control's accessible name).
void Apply(StudyWindow& window, const QStringList& settings) {
  for (const QString& setting : settings) {
    // The name is whatever comes before the first '=' and the value is everything after it, so
    // "Missing codes=-99 NA" gives the name "Missing codes" and the value "-99 NA"; a setting with
    // no '=' gives an empty value.
    const QString name = setting.section(QLatin1Char('='), 0, 0);
    const QString value = setting.section(QLatin1Char('='), 1);
    // Control types are tried in this order, and the first type that has a control with the name
    // takes the value.
    if (auto* spin = Named<QSpinBox>(&window, name)) {
      spin->setValue(value.toInt());
    } else if (auto* real = Named<QDoubleSpinBox>(&window, name)) {
      real->setValue(value.toDouble());
    } else if (auto* box = Named<QComboBox>(&window, name)) {
      // The value is an index into the combo box's list, not an entry's text, so "Kinds of
      // eigenvalues=1" picks the second entry.
      box->setCurrentIndex(value.toInt());
    } else if (auto* line = Named<QLineEdit>(&window, name)) {
      line->setText(value);
    } else if (auto* button = Named<QAbstractButton>(&window, name)) {
      // A button is only ever checked, never unchecked, and any value after '=' is ignored;
      // "Missing values listwise" thus just checks that button.
      button->setChecked(true);
    } else {
      // QFAIL returns from Apply only, so the calling test goes on after the failure has been
      // recorded.
      QFAIL(qPrintable(QStringLiteral("no control named ") + name));
    }
  }
}

// Types on the X server's keyboard, into whichever window has the focus.
bool TypeKeys(const QStringList& arguments) {
  // QProcess::execute blocks until xdotool exits and returns its exit code, so true means the keys
  // were sent; they reach the window the X server has focused, which is why the tests first wait
  // for their window to be active.
  return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

QString Exact(double value) {
  // Doubles are compared as the text report::ShortestText makes of them, so a mismatch shows both
  // texts in the failure message.
  return QString::fromStdString(velmora::report::ShortestText(value));
}

}  // namespace

// QTEST_MAIN runs each private slot as a test in declaration order; initTestCase writes the three
// fixture files once into dir_, and later tests reach them through file().
class StudyWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // Test mode moves the standard locations to test-only directories, so anything the window
    // saves there stays away from the user's own settings.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(dir_.isValid());
    // Every fixture uses the default 200 rows from the same fixed number stream, so the files, and
    // with them the expected results, are the same on each run.
    QVERIFY(study_fixtures::WriteStudy(file(Kind::Scores), Kind::Scores));
    QVERIFY(study_fixtures::WriteStudy(file(Kind::Missing), Kind::Missing));
    QVERIFY(study_fixtures::WriteStudy(file(Kind::Ratings), Kind::Ratings));
  }

  // The program opens the file it is given, in a window titled with its name.
  void opensItsArgument() {
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The child process does not inherit this process's test mode, so its configuration directory
    // is pointed into the temporary directory instead.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_.filePath(QStringLiteral("config")));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(VELMORA_STUDY), {file(Kind::Scores)});
    QVERIFY(program.waitForStarted());
    // xdotool search --name treats its argument as a regular expression and exits 0 with window
    // ids when a window matches; the anchors demand the whole title, not just a part of it.
    const auto titled = [] {
      QProcess search;
      search.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--name"),
                                               QStringLiteral("^scores.csv — Velmora Study$")});
      return search.waitForFinished() && search.exitCode() == 0 && !search.readAllStandardOutput().isEmpty();
    };
    // Polled until the window manager shows the titled window, for at most kPatience milliseconds.
    QTRY_VERIFY_WITH_TIMEOUT(titled(), kPatience);
    program.terminate();
    QVERIFY(program.waitForFinished());
  }

  // A file's URL dropped on the window opens it and is analysed.
  void opensADroppedFile() {
    StudyWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(file(Kind::Scores))});
    // The drag events go straight to the window rather than through the X server; the drop is sent
    // only after the enter event was accepted, as in a real drag.
    const QPoint middle = window.rect().center();
    QDragEnterEvent enter(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(middle), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &drop);
    QVERIFY(drop.isAccepted());
    // The title is checked at once, while the study itself is awaited below.
    QCOMPARE(window.windowTitle(), QStringLiteral("scores.csv — Velmora Study"));
    QTRY_VERIFY_WITH_TIMEOUT(window.study() != nullptr, kPatience);
    // Of the fixture's eight columns, six are analysed: q1 to q6, without id and group.
    QCOMPARE(window.study()->size.variables, 6);
    // WriteStudy drives items 0 to 2 by one factor and items 3 to 5 by the other, which is why two
    // components and two factors are expected.
    QVERIFY(Shown(&window, QStringLiteral("Answer"))
                .startsWith(QStringLiteral("Retain 2 components and 2 factors")));
  }

  // The keyboard alone, with real keys and Qt's own file dialogs: open a
  // file, choose the automatic correlation type and fewer replications, run,
  // and export the results, which are the command line's byte for byte.
  void keyboardPath() {
    StudyWindow window;
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    const QString path = file(Kind::Ratings);
    const QString exported = dir_.filePath(QStringLiteral("keyboard.json"));
    // Consumed in order: the open dialog gets the ratings file, the export dialog the JSON path.
    QStringList answers{path, exported};  // typed into each file dialog in turn
    QPointer<QFileDialog> answered;
    // A modal dialog runs its own event loop, in which this 50 ms timer still fires, so the typing
    // happens while the dialog blocks the test.
    QTimer typist;  // types into a file dialog once it is up, inside its own event loop
    connect(&typist, &QTimer::timeout, this, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      // answered is the dialog already typed into, so a closing dialog is not answered twice;
      // being a QPointer, it turns null once that dialog is deleted.
      if (dialog == nullptr || dialog == answered || !dialog->isActiveWindow() || answers.isEmpty()) return;
      answered = dialog;
      // Selecting all first makes the typed path replace whatever the dialog filled in.
      TypeKeys({"key", "ctrl+a"});
      // takeFirst removes the answer, so the next dialog gets the next one; "--" stops a path that
      // starts with '-' from being read as an option.
      TypeKeys({"type", "--delay", "10", "--", answers.takeFirst()});
      TypeKeys({"key", "Return"});
    });
    typist.start(50);
    QVERIFY(TypeKeys({"key", "ctrl+o"}));
    // dataPath equals the typed path only after the open dialog has been answered.
    QTRY_COMPARE_WITH_TIMEOUT(window.dataPath(), path, kPatience);
    // Waits for the first run on the opened file to finish before any setting changes.
    QTRY_VERIFY_WITH_TIMEOUT(window.study() != nullptr && !window.runner()->running(), kPatience);
    // The result of these keys is checked below through the resolved polychoric type and the
    // explanation label.
    QVERIFY(TypeKeys({"key", "alt+o", "Down"}));
    QVERIFY(TypeKeys({"key", "alt+t", "ctrl+a"}));
    QVERIFY(TypeKeys({"type", "--delay", "10", "50"}));
    // Tab leaves the replications field so the typed 50 is taken.
    QVERIFY(TypeKeys({"key", "Tab"}));
    // Polychoric correlations do not make a quick run (see QuickRun in the words test), so the
    // window waits for Run instead of starting by itself.
    QTRY_VERIFY_WITH_TIMEOUT(Shown(&window, QStringLiteral("Status")).contains(QStringLiteral("press Run")),
                             kPatience);
    QVERIFY(TypeKeys({"key", "ctrl+r"}));
    // The shown study having 50 replications proves that this run, not the first one, has
    // finished.
    QTRY_VERIFY_WITH_TIMEOUT(window.study()->settings.replications == 50 && !window.runner()->running(),
                             kPatience);
    QCOMPARE(window.study()->settings.correlation, velmora::analysis::CorrelationType::Polychoric);
    QVERIFY(Shown(&window, QStringLiteral("Why this correlation type"))
                .startsWith(QStringLiteral("Automatic takes polychoric correlations: ")));

    // Keys are spaced 100 ms apart so that each menu is open before the next key arrives.
    QVERIFY(TypeKeys({"key", "--delay", "100", "alt+f", "x", "j"}));
    // An empty answer list means the timer has typed into both dialogs.
    QTRY_VERIFY_WITH_TIMEOUT(answers.isEmpty() && QFile::exists(exported), kPatience);
    QFile written(exported);
    QVERIFY(written.open(QIODevice::ReadOnly));
    // The command line gets the same file and settings; the export must equal its JSON byte for
    // byte.
    const ProcessRun cli = runProcess(
        QStringLiteral(VELMORA_CLI),
        {"compare", "--data", path, "--json", "--correlation-type", "auto", "--replications", "50"});
    QVERIFY2(cli.exitCode == 0, cli.err.constData());
    QCOMPARE(written.readAll(), cli.out);
  }

  // A new window comes back at the size the last one closed with, and offers
  // the files opened before under File > Open Recent, newest first.
  void remembersGeometryAndRecentFiles() {
    {
      StudyWindow window;
      window.show();
      QVERIFY(QTest::qWaitForWindowExposed(&window));
      // Opened oldest first, so scores.csv becomes the newest recent file.
      window.openFile(file(Kind::Ratings));
      window.openFile(file(Kind::Scores));
      window.resize(820, 610);
      // resize is only a request that the window manager may carry out later, hence the timed
      // compare.
      QTRY_COMPARE_WITH_TIMEOUT(window.size(), QSize(820, 610), kPatience);
      // The inner block's end destroys this window before the next one is built.
      QVERIFY(window.close());
    }
    StudyWindow again;
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    // Compared without waiting: the restored size must hold as soon as the window is exposed.
    QCOMPARE(again.size(), QSize(820, 610));
    QMenu* recent = nullptr;
    for (QMenu* menu : again.findChildren<QMenu*>()) {
      if (menu->title() == QStringLiteral("Open &Recent")) recent = menu;
    }
    QVERIFY(recent != nullptr);
    // Emits the signal a real opening of the menu would send, so entries filled on demand exist
    // before actions() is read.
    emit recent->aboutToShow();
    const QList<QAction*> files = recent->actions();
    QVERIFY(files.size() >= 2);
    // Entries are numbered from 1 with '&' mnemonics, newest first.
    QCOMPARE(files[0]->text(), QStringLiteral("&1 scores.csv"));
    QCOMPARE(files[1]->text(), QStringLiteral("&2 ratings.csv"));
    // Triggering the older entry must open that file in this window.
    files[1]->trigger();
    QCOMPARE(again.dataPath(), file(Kind::Ratings));
    QTRY_VERIFY_WITH_TIMEOUT(again.study() != nullptr, kPatience);
  }

  // Ctrl+N opens a second window, on a file of its own; Ctrl+W closes it.
  void secondWindow() {
    // Only visible top-level StudyWindows count, so a window that is closed but not yet deleted is
    // left out.
    const auto studyWindows = [] {
      QList<StudyWindow*> windows;
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<StudyWindow*>(widget); window != nullptr && window->isVisible())
          windows << window;
      }
      return windows;
    };
    StudyWindow window;
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.openFile(file(Kind::Scores));
    // The shortcut goes to the focused window, the one just activated.
    QVERIFY(TypeKeys({"key", "ctrl+n"}));
    QTRY_COMPARE_WITH_TIMEOUT(studyWindows().size(), 2, kPatience);
    QPointer<StudyWindow> second =
        studyWindows().first() == &window ? studyWindows().last() : studyWindows().first();
    second->openFile(file(Kind::Ratings));
    QTRY_VERIFY_WITH_TIMEOUT(window.study() != nullptr && second->study() != nullptr, kPatience);
    QCOMPARE(window.windowTitle(), QStringLiteral("scores.csv — Velmora Study"));
    QCOMPARE(second->windowTitle(), QStringLiteral("ratings.csv — Velmora Study"));
    // Ctrl+W goes to the active window, so the test waits until the new one has the focus.
    QTRY_VERIFY_WITH_TIMEOUT(second->isActiveWindow(), kPatience);
    QVERIFY(TypeKeys({"key", "ctrl+w"}));
    // The QPointer goes null only when the window is deleted, so closing must destroy it, not
    // merely hide it.
    QTRY_VERIFY_WITH_TIMEOUT(second.isNull(), kPatience);
    // The first window must keep its own file after the other one closes.
    QCOMPARE(window.windowTitle(), QStringLiteral("scores.csv — Velmora Study"));
  }

  // Ctrl+P opens Qt's print dialog; printed to a PDF file, the report holds
  // the answer.
  void printsThroughTheDialog() {
    // pdftotext turns the printed PDF back into text for the check below.
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(),
             "poppler-utils is needed");
    StudyWindow window;
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.openFile(file(Kind::Scores));
    QTRY_VERIFY_WITH_TIMEOUT(window.study() != nullptr && !window.runner()->running(), kPatience);
    const QString pdf = dir_.filePath(QStringLiteral("printed.pdf"));
    bool printed = false;
    QTimer printer;  // answers the print dialog once it is up, inside its own event loop
    connect(&printer, &QTimer::timeout, this, [&] {
      auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
      // printed makes the timer answer only the first print dialog it sees.
      if (printed || dialog == nullptr || !dialog->isActiveWindow()) return;
      printed = true;
      // These widgets are looked up by object name; when either is missing, the dialog is escaped
      // so the test fails on the wait below instead of staying in the modal loop.
      auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
      auto* fileName = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
      if (printers == nullptr || fileName == nullptr) {
        QTest::keyClick(dialog, Qt::Key_Escape);
        return;
      }
      printers->setCurrentIndex(printers->count() - 1);  // Qt lists printing to a file last
      fileName->setFocus();
      fileName->selectAll();
      // The field's text is selected, so the typed path replaces it.
      QTest::keyClicks(fileName, pdf);
      QTest::keyClick(fileName, Qt::Key_Return);
    });
    printer.start(50);
    QVERIFY(TypeKeys({"key", "ctrl+p"}));
    // Waits for a non-empty file as well, since the PDF is written after the dialog closes.
    QTRY_VERIFY_WITH_TIMEOUT(printed && QFileInfo(pdf).size() > 0, kPatience);
    const QString text = QString::fromUtf8(
        runProcess(QStandardPaths::findExecutable(QStringLiteral("pdftotext")), {pdf, QStringLiteral("-")})
            .out);
    // simplified() collapses the line breaks pdftotext writes into single spaces, so the answer is
    // found even when the PDF wraps it.
    QVERIFY2(text.simplified().contains(Shown(&window, QStringLiteral("Answer"))), qPrintable(text));
  }

  // Tab visits the data, the settings, the results and the buttons in that
  // order, each control named for assistive technology.
  void tabOrder() {
    StudyWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.openFile(file(Kind::Scores));
    QTRY_VERIFY_WITH_TIMEOUT(window.study() != nullptr && !window.runner()->running(), kPatience);
    // The results table has to be visible, or Tab would skip it and the order would be short.
    QTRY_VERIFY_WITH_TIMEOUT(
        Named<QTableWidget>(&window, QStringLiteral("Eigenvalues of the factors"))->isVisible(), kPatience);
    Named<QListWidget>(&window, QStringLiteral("Variables analysed"))->setFocus();
    QStringList visited;
    // Fifteen presses record fifteen names, one for each entry of the expected list.
    for (int press = 0; press < 15; ++press) {
      QWidget* focus = QApplication::focusWidget();
      QVERIFY(focus != nullptr);
      // A spin box's focus is on the line edit inside it.
      if (focus->accessibleName().isEmpty() && focus->parentWidget() != nullptr)
        focus = focus->parentWidget();
      visited << focus->accessibleName();
      // The key goes to the widget that really has the focus, which for a spin box is the inner
      // line edit, not the parent whose name was recorded.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    const QStringList expected{"Variables analysed",
                               "Missing codes",
                               "Correlation type",
                               "Reference data",
                               "Kinds of eigenvalues",
                               "Replications",
                               "Percentile",
                               "Seed",
                               "New seed",
                               "Other criteria",
                               "Eigenvalues of the components",
                               "Eigenvalues of the factors",
                               "Methods paragraph",
                               "Copy the methods paragraph",
                               "Run the analysis"};
    QCOMPARE(visited, expected);
  }

  // A refusal appears beside the data in the window's words; the result
  // before it stays on screen.
  void refusalKeepsTheResult_data() {
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<QStringList>("unticked");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("tetrachoric on scores") << QStringList{QStringLiteral("Correlation type=3")}
                                           << QStringList() << "(choose Pearson correlations)";
    QTest::newRow("a code that is no number")
        << QStringList{QStringLiteral("Missing codes=-99 NA")} << QStringList() << "'NA' is not a number";
    // Unticking five of the six items leaves q1 on its own.
    QTest::newRow("one variable left")
        << QStringList() << QStringList{"q2", "q3", "q4", "q5", "q6"} << "at least 2 variables are needed";
  }
  void refusalKeepsTheResult() {
    QFETCH(QStringList, settings);
    QFETCH(QStringList, unticked);
    QFETCH(QString, refusal);
    StudyWindow window;
    window.show();
    window.openFile(file(Kind::Scores));
    QTRY_VERIFY_WITH_TIMEOUT(window.study() != nullptr, kPatience);
    // The pointer is kept so the test can show that a refused run does not replace the study
    // object.
    const velmora::analysis::StudyResult* shown = window.study();
    const QString answer = Shown(&window, QStringLiteral("Answer"));
    // The table pointer is kept so the test can show that the same table survives the refusal.
    const auto* table = Named<QTableWidget>(&window, QStringLiteral("Eigenvalues of the components"));
    QVERIFY(table != nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(table->isVisible(), kPatience);
    Apply(window, settings);
    auto* variables = Named<QListWidget>(&window, QStringLiteral("Variables analysed"));
    for (const QString& name : unticked) {
      const QList<QListWidgetItem*> items = variables->findItems(name, Qt::MatchExactly);
      QCOMPARE(items.size(), 1);
      items.first()->setCheckState(Qt::Unchecked);
    }
    window.run();
    QTRY_VERIFY_WITH_TIMEOUT(Shown(&window, QStringLiteral("Problem with the data")).contains(refusal),
                             kPatience);
    // Also waits for the run to end, so the checks below cannot race a result still on its way.
    QTRY_VERIFY_WITH_TIMEOUT(!window.runner()->running(), kPatience);
    // The refusal must be in the window's words, without command-line options.
    QVERIFY(!Shown(&window, QStringLiteral("Problem with the data")).contains(QStringLiteral("--")));
    QCOMPARE(window.study(), shown);
    QCOMPARE(Shown(&window, QStringLiteral("Answer")), answer);
    // The same table object, so it was neither rebuilt nor removed.
    QCOMPARE(Named<QTableWidget>(&window, QStringLiteral("Eigenvalues of the components")), table);
    QVERIFY(table->isVisible());
    QVERIFY(Shown(&window, QStringLiteral("Status")).contains(QStringLiteral("from the last settings")));
  }

  // A column the file's values make unreadable is refused, and listed, so
  // that leaving it out analyses the rest.
  void leavesOutARefusedColumn() {
    const QString path = dir_.filePath(QStringLiteral("mixed.csv"));
    {
      QFile mixed(path);
      QVERIFY(mixed.open(QIODevice::WriteOnly));
      // Column b holds "x" in its second data row, so it mixes numbers and text; the other three
      // columns are numbers only.
      mixed.write("a,b,c,d\n1,2,3,1\n2,x,4,3\n3,4,1,2\n4,5,5,5\n5,1,2,4\n");
    }
    StudyWindow window;
    window.show();
    window.openFile(path);
    QTRY_VERIFY_WITH_TIMEOUT(
        Shown(&window, QStringLiteral("Problem with the data")).contains("holds numbers and text"),
        kPatience);
    QVERIFY(Shown(&window, QStringLiteral("Problem with the data")).contains("by unticking it"));
    const QList<QListWidgetItem*> items =
        Named<QListWidget>(&window, QStringLiteral("Variables analysed"))->findItems("b", Qt::MatchExactly);
    QCOMPARE(items.size(), 1);
    // run() is never called: unticking the column is expected to start the analysis by itself.
    items.first()->setCheckState(Qt::Unchecked);
    QTRY_VERIFY_WITH_TIMEOUT(window.study() != nullptr, kPatience);
    // Four columns minus b leaves 3.
    QCOMPARE(window.study()->size.variables, 3);
    QVERIFY(Shown(&window, QStringLiteral("Problem with the data")).isEmpty());
  }

  // Cancel stops a long run; nothing of it is shown, the window goes on, and
  // closing it in the middle of a run stops the run.
  void cancelsALongRun() {
    StudyWindow window;
    window.show();
    window.openFile(file(Kind::Scores));
    QTRY_VERIFY_WITH_TIMEOUT(window.study() != nullptr, kPatience);
    const velmora::analysis::StudyResult* before = window.study();
    const QString answer = Shown(&window, QStringLiteral("Answer"));
    // A million replications keep the run going long enough to cancel it.
    Apply(window, {QStringLiteral("Replications=1000000")});
    window.run();
    // Progress above zero shows the run has really begun before Cancel is pressed.
    QTRY_VERIFY_WITH_TIMEOUT(window.runner()->progress().fraction > 0.0, kPatience);
    QTRY_VERIFY_WITH_TIMEOUT(Named<QProgressBar>(&window, QStringLiteral("Progress"))->isVisible(),
                             kPatience);
    QVERIFY(window.cancelButton()->isEnabled());
    QTest::mouseClick(window.cancelButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!window.runner()->running(), kPatience);
    // The study pointer staying the same shows that nothing of the cancelled run replaced it.
    QCOMPARE(window.study(), before);
    QCOMPARE(Shown(&window, QStringLiteral("Answer")), answer);
    QVERIFY(!Named<QProgressBar>(&window, QStringLiteral("Progress"))->isVisible());
    QVERIFY(Shown(&window, QStringLiteral("Status")).startsWith(QStringLiteral("Cancelled")));
    QVERIFY(!window.cancelButton()->isEnabled());

    Apply(window, {QStringLiteral("Replications=200")});  // quick again: runs by itself
    // A changed study pointer shows that a new result arrived without run() being called.
    QTRY_VERIFY_WITH_TIMEOUT(window.study() != before && !window.runner()->running(), kPatience);
    QCOMPARE(window.study()->settings.replications, 200);

    // Built on the heap with WA_DeleteOnClose, so the QPointer going null proves that close()
    // deleted the window while its run was still going.
    QPointer<StudyWindow> closing = new StudyWindow;
    closing->setAttribute(Qt::WA_DeleteOnClose);
    closing->show();
    closing->openFile(file(Kind::Scores));
    Apply(*closing, {QStringLiteral("Replications=1000000")});
    closing->run();
    QTRY_VERIFY_WITH_TIMEOUT(closing->runner()->progress().fraction > 0.0, kPatience);
    QVERIFY(closing->close());
    QTRY_VERIFY_WITH_TIMEOUT(closing.isNull(), kPatience);
  }

  // For the same file, settings and seed the window shows the command line's
  // counts, eigenvalues and methods paragraph, digit for digit.
  void sameNumbersAsTheCommandLine_data() {
    // Kind is stored as an int, which a data column accepts without registering the enum.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<QStringList>("options");
    QTest::newRow("defaults") << static_cast<int>(Kind::Scores) << QStringList() << QStringList();
    // Each row pairs window settings with the command-line options meant to match them.
    QTest::newRow("seed, replications, percentile, components")
        << static_cast<int>(Kind::Scores)
        << QStringList{"Seed=12345", "Replications=300", "Percentile=90", "Kinds of eigenvalues=1"}
        << QStringList{"--seed",       "12345", "--replications", "300",
                       "--percentile", "90",    "--kind",         "components"};
    QTest::newRow("missing values listwise, a code")
        << static_cast<int>(Kind::Missing) << QStringList{"Missing values listwise", "Missing codes=-99"}
        << QStringList{"--missing", "listwise", "--missing-code", "-99"};
    QTest::newRow("missing values pairwise, factors")
        << static_cast<int>(Kind::Missing) << QStringList{"Missing values pairwise", "Kinds of eigenvalues=2"}
        << QStringList{"--missing", "pairwise", "--kind", "factors"};
    QTest::newRow("ratings, automatic type, permutation")
        << static_cast<int>(Kind::Ratings)
        << QStringList{"Correlation type=1", "Reference data=1", "Replications=40"}
        << QStringList{"--correlation-type", "auto", "--reference", "permutation", "--replications", "40"};
  }
  void sameNumbersAsTheCommandLine() {
    QFETCH(int, kind);
    QFETCH(QStringList, settings);
    QFETCH(QStringList, options);
    const QString path = file(static_cast<Kind>(kind));
    // The command line runs first; its JSON is the expected result for this row.
    const ProcessRun cli =
        runProcess(QStringLiteral(VELMORA_CLI), QStringList{"compare", "--data", path, "--json"} + options);
    QVERIFY2(cli.exitCode == 0, cli.err.constData());
    const QJsonObject expected = QJsonDocument::fromJson(cli.out).object();

    StudyWindow window;
    window.show();
    window.openFile(path);
    Apply(window, settings);
    window.run();
    // An earlier result from before the settings took effect may be on screen first, so the test
    // waits until replications and seed match the JSON. Both seeds are compared as doubles,
    // because JSON gives numbers as doubles; both go through the same conversion.
    const auto settled = [&] {
      return !window.runner()->running() && window.study() != nullptr &&
             window.study()->settings.replications == expected[QStringLiteral("replications")].toInt() &&
             Exact(static_cast<double>(window.study()->settings.seed)) ==
                 Exact(expected[QStringLiteral("seed")].toDouble());
    };
    QTRY_VERIFY_WITH_TIMEOUT(settled(), kPatience);
    const velmora::analysis::StudyResult& study = *window.study();

    const QJsonArray kinds = expected[QStringLiteral("results")].toArray();
    // One result per kind of eigenvalue, in the same order as the JSON.
    QCOMPARE(static_cast<qsizetype>(study.kinds.size()), kinds.size());
    QStringList counts;
    for (qsizetype k = 0; k < kinds.size(); ++k) {
      const QJsonObject kindResult = kinds[k].toObject();
      const velmora::analysis::KindResult& shown = study.kinds[static_cast<std::size_t>(k)];
      QCOMPARE(shown.retainedByMean, kindResult[QStringLiteral("retainedByMean")].toInt());
      QCOMPARE(shown.retainedByPercentile, kindResult[QStringLiteral("retainedByPercentile")].toInt());
      const QJsonArray positions = kindResult[QStringLiteral("positions")].toArray();
      QCOMPARE(static_cast<qsizetype>(shown.actual.size()), positions.size());
      const QString unit = kindResult[QStringLiteral("kind")].toString();
      // The table name comes from the JSON kind: "components" gives "Eigenvalues of the
      // components".
      const auto* table = Named<QTableWidget>(&window, QStringLiteral("Eigenvalues of the %1").arg(unit));
      QVERIFY(table != nullptr);
      for (qsizetype i = 0; i < positions.size(); ++i) {
        const QJsonObject position = positions[i].toObject();
        const auto p = static_cast<std::size_t>(i);
        QCOMPARE(Exact(shown.actual[p]), Exact(position[QStringLiteral("actual")].toDouble()));
        QCOMPARE(Exact(shown.randomMean[p]), Exact(position[QStringLiteral("randomMean")].toDouble()));
        QCOMPARE(Exact(shown.simulated.percentile[p]),
                 Exact(position[QStringLiteral("randomPercentile")].toDouble()));
        // Column 1 of the table holds the actual eigenvalue with 4 decimals.
        QCOMPARE(table->item(static_cast<int>(i), 1)->text(),
                 QString::fromStdString(
                     velmora::report::FixedText(position[QStringLiteral("actual")].toDouble(), 4)));
      }
      const int count = kindResult[QStringLiteral("retainedByPercentile")].toInt();
      // chopped(1) drops the plural 's': a count of 1 factors gives "1 factor", a count of 2 gives
      // "2 factors"; the counts joined with " and " form the start of the expected answer.
      counts << QStringLiteral("%1 %2%3").arg(count).arg(unit.chopped(1),
                                                         count == 1 ? QString() : QStringLiteral("s"));
    }
    QVERIFY(Shown(&window, QStringLiteral("Answer"))
                .startsWith(QStringLiteral("Retain ") + counts.join(QStringLiteral(" and "))));
    QCOMPARE(Named<QPlainTextEdit>(&window, QStringLiteral("Methods paragraph"))->toPlainText(),
             expected[QStringLiteral("methods")].toString());
  }

 private:
  QString file(Kind kind) const {
    // Indexed by Kind, so these names must follow the declaration order Scores, Missing, Ratings.
    static const char* const kNames[] = {"scores.csv", "missing.csv", "ratings.csv"};
    return dir_.filePath(QString::fromLatin1(kNames[static_cast<int>(kind)]));
  }

  // Removed with its files when the test object is destroyed at the end of the run.
  QTemporaryDir dir_;
};

// QTEST_MAIN makes the QApplication the window tests need, then runs the slots.
QTEST_MAIN(StudyWindowTest)
#include "test_study_window.moc"
