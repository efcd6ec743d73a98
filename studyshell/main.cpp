// velmora-study: parallel analysis of a data file in a window. Each file
// named on the command line opens in a window of its own, so that a file
// manager's "Open with" works; without one an empty window opens.
//
// VELMORA_STUDY_EXIT_AFTER=window quits once the first window is shown, and
// =answer once the first answer is on screen: what bench/study_startup.sh
// times from start to exit. =rerun then leaves the last variable out, as a
// user's untick does, and quits once that answer is on screen, writing
// "rerun <ms>" (from the untick to the answer) on standard output.
#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QIcon>
#include <QListWidget>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <optional>

#include "analysis/input/missing_values.h"
#include "study/data_panel.h"
#include "study/study_window.h"

namespace {

QIcon StudyIcon() {
  QIcon icon;
  for (const int size : {16, 32, 48, 256})
    icon.addFile(QStringLiteral(":/icons/velmora-study-%1.png").arg(size));
  return icon;
}

// Quits once the window's first answer is on screen; for =rerun, first
// unticks its last variable and times the answer that follows.
void ExitAfterAnswer(velmora::study::StudyWindow* window, bool rerun) {
  auto clock = std::make_shared<std::optional<QElapsedTimer>>();
  QObject::connect(window, &velmora::study::StudyWindow::studyShown, window, [window, rerun, clock] {
    if (window->study() == nullptr) return;
    if (rerun && !*clock) {
      auto* variables = window->dataPanel()->findChild<QListWidget*>();
      if (variables == nullptr || variables->count() == 0) return;
      clock->emplace().start();
      variables->item(variables->count() - 1)->setCheckState(Qt::Unchecked);
      return;
    }
    if (*clock) std::printf("rerun %lld\n", static_cast<long long>((*clock)->elapsed()));
    QTimer::singleShot(0, qApp, &QApplication::closeAllWindows);
  });
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QApplication::setOrganizationName(QStringLiteral("Velmora"));
  QApplication::setApplicationName(QStringLiteral("Velmora Study"));
  QApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION));
  QApplication::setWindowIcon(StudyIcon());
  QGuiApplication::setDesktopFileName(QStringLiteral("org.velmora.velmora_study"));

  QCommandLineParser parser;
  parser.setApplicationDescription(QObject::tr("Parallel analysis of a data file in a window."));
  parser.addHelpOption();
  parser.addVersionOption();
  const QCommandLineOption missing(
      QStringLiteral("missing"),
      QObject::tr("How to treat missing values in the files given: listwise or pairwise."),
      QStringLiteral("listwise|pairwise"));
  parser.addOption(missing);
  parser.addPositionalArgument(QStringLiteral("files"), QObject::tr("Data files to open, each in a window."),
                               QStringLiteral("[FILE...]"));
  parser.process(application);
  std::optional<velmora::input::MissingRule> rule;
  if (parser.isSet(missing)) {
    const QString name = parser.value(missing);
    if (name == QStringLiteral("listwise")) {
      rule = velmora::input::MissingRule::Listwise;
    } else if (name == QStringLiteral("pairwise")) {
      rule = velmora::input::MissingRule::Pairwise;
    } else {
      qCritical("velmora-study: --missing must be listwise or pairwise (got '%s')", qPrintable(name));
      return 2;
    }
  }

  const QString exitAfter = qEnvironmentVariable("VELMORA_STUDY_EXIT_AFTER");
  QStringList files = parser.positionalArguments();
  if (files.isEmpty()) files << QString();
  for (const QString& file : files) {
    auto* window = new velmora::study::StudyWindow;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    if (!file.isEmpty()) window->openFile(file, rule);
    if (file == files.first() && exitAfter == QStringLiteral("window")) {
      QTimer::singleShot(0, &application, &QApplication::closeAllWindows);
    } else if (file == files.first() &&
               (exitAfter == QStringLiteral("answer") || exitAfter == QStringLiteral("rerun"))) {
      ExitAfterAnswer(window, exitAfter == QStringLiteral("rerun"));
    }
  }
  return QApplication::exec();
}
