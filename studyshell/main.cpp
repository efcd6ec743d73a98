// velmora-study: parallel analysis of a data file in a window. Each file
// named on the command line opens in a window of its own, so that a file
// manager's "Open with" works; without one an empty window opens.
#include <QApplication>
#include <QStringList>

#include "study/study_window.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QApplication::setOrganizationName(QStringLiteral("Velmora"));
  QApplication::setApplicationName(QStringLiteral("Velmora Study"));
  QApplication::setApplicationDisplayName(QStringLiteral("Velmora Study"));
  QApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION));

  QStringList files = QApplication::arguments();
  files.removeFirst();
  if (files.isEmpty()) files << QString();
  for (const QString& file : files) {
    auto* window = new velmora::study::StudyWindow;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    if (!file.isEmpty()) window->openFile(file);
  }
  return QApplication::exec();
}
