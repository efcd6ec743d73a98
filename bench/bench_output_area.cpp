// The main window's output area under many presses and large pastes, on
// Qt's offscreen platform unless QT_QPA_PLATFORM names another.
//
//   velmora_bench_output_area presses [count]   (default 10000)
//     Presses Calculate for 100 variables and 2,500 subjects `count` times,
//     with Clear after every hundredth, and reports the resident memory after
//     10 presses and after all of them, side by side.
//   velmora_bench_output_area paste
//     Pastes single lines and many-line texts of growing size into the
//     output area, as Ctrl+V does, and reports how long the window is busy
//     with each (the paste, its layout and a repaint) next to a 1,000
//     character line, and whether the text went in; then types a key into
//     the longest line the area takes.

#include <cstdio>
#include <cstring>
#include <string>

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include "gui/alerts.h"
#include "mainwindow/control_wnd.h"

namespace {

// Message boxes are counted, not shown: a refused paste says why in one.
class CountedAlerts : public velmora::gui::AlertSink {
 public:
  void msgBox(const QString&) override { ++messages; }
  void beep() override {}
  int messages = 0;
};

// The resident memory in MB, or a negative number where it is not known.
double residentMegabytes() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
  }
  return -1;
}

int presses(velmora::ControlWnd& window, int count) {
  const auto press = [&window](int n) {
    window.EditFldVars()->setText(QStringLiteral("100"));
    window.EditFldSubs()->setText(QStringLiteral("2500"));
    QTest::mouseClick(window.CalculateBtn(), Qt::LeftButton);
    if (n % 100 == 0) QTest::mouseClick(window.ClearBtn(), Qt::LeftButton);
    QApplication::processEvents();
  };
  QElapsedTimer timer;
  timer.start();
  double afterTen = 0;
  for (int n = 1, report = 10; n <= count; ++n) {
    press(n);
    if (n != report && n != count) continue;
    const double now = residentMegabytes();
    if (n == 10) afterTen = now;
    std::printf("resident memory after %5d presses: %6.1f MB (%+.1f MB)\n", n, now, now - afterTen);
    std::fflush(stdout);
    report *= 10;
  }
  std::printf("%.1f ms a press\n", double(timer.elapsed()) / count);
  std::printf("undo steps held: %d\n", window.EditFldOut()->document()->availableUndoSteps());
  return 0;
}

// Milliseconds the window is busy with one paste of `text` into an empty
// output area, and whether it took the text.
struct PasteRun {
  double milliseconds;
  bool taken;
};

PasteRun pasteOnce(velmora::ControlWnd& window, const QString& text) {
  QTextEdit* output = window.EditFldOut();
  output->clear();
  QApplication::processEvents();
  QGuiApplication::clipboard()->setText(text);
  QElapsedTimer timer;
  timer.start();
  output->setFocus();
  QTest::keyClick(output, Qt::Key_V, Qt::ControlModifier);
  output->viewport()->repaint();
  QApplication::processEvents();
  const double ms = double(timer.nsecsElapsed()) / 1e6;
  return {ms, output->document()->characterCount() > 1};
}

int paste(velmora::ControlWnd& window) {
  const QString word = QStringLiteral("0123456789");
  const double reference = pasteOnce(window, word.repeated(100)).milliseconds;
  std::printf("%-44s %10s %8s %s\n", "pasted", "busy (ms)", "x 1,000", "taken");
  const auto report = [reference](const char* what, const PasteRun& run) {
    std::printf("%-44s %10.1f %8.1f %s\n", what, run.milliseconds, run.milliseconds / reference,
                run.taken ? "yes" : "refused");
    std::fflush(stdout);
  };
  report("one line of 1,000 characters", {reference, true});
  for (const int size : {10'000, 20'000, 50'000, 100'000, 200'000, 10'000'000}) {
    const std::string what = "one line of " + std::to_string(size) + " characters";
    report(what.c_str(), pasteOnce(window, word.repeated(size / 10)));
  }
  const QString line = word.repeated(7) + QLatin1Char('\n');  // a report-like line
  for (const int size : {100'000, 500'000, 1'000'000, 2'000'000, 10'000'000}) {
    const std::string what = std::to_string(size) + " characters in 71-character lines";
    report(what.c_str(), pasteOnce(window, line.repeated(size / 71)));
  }
  // A key typed at the end of the longest line the area takes.
  pasteOnce(window, word.repeated(1000));
  QTextEdit* output = window.EditFldOut();
  output->moveCursor(QTextCursor::End);
  QElapsedTimer timer;
  timer.start();
  QTest::keyClick(output, Qt::Key_A);
  output->viewport()->repaint();
  QApplication::processEvents();
  report("a key typed into a line of 10,000", {double(timer.nsecsElapsed()) / 1e6, true});
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  CountedAlerts alerts;
  velmora::gui::SetAlertSink(&alerts);
  velmora::ControlWnd window;
  window.show();
  QApplication::processEvents();
  if (argc >= 2 && std::strcmp(argv[1], "presses") == 0) {
    return presses(window, argc >= 3 ? std::atoi(argv[2]) : 10000);
  }
  if (argc >= 2 && std::strcmp(argv[1], "paste") == 0) return paste(window);
  std::fprintf(stderr, "usage: %s presses [count] | paste\n", argv[0]);
  return 2;
}
