// Another application for the window tests: one plain window that asks for
// the focus, prints "shown" once it has it, and stays until it is ended.

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cstdio>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("Another application"));
  window.resize(300, 200);
  window.show();
  window.activateWindow();
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (!window.isActiveWindow()) return;
    std::puts("shown");
    std::fflush(stdout);
    poll.stop();
  });
  poll.start(20);
  return QApplication::exec();
}
