/*
 * Reports an exception that reached the top on standard error, prefixed by the application name,
 * and ends the event loop with a fixed exit code when one escapes event delivery.
 */
#include "gui/runtime.h"

#include <cstdio>

namespace velmora::gui {

int HandleUnhandledException(const std::exception_ptr& error) noexcept {
  const QByteArray program = QCoreApplication::applicationName().toLocal8Bit();
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: unhandled exception: %s\n", program.constData(), e.what());
  } catch (...) {
    std::fprintf(stderr, "%s: unhandled exception of unknown type\n", program.constData());
  }
  return kUnhandledExceptionExitCode;
}

Runtime::Runtime(int& argc, char** argv) : QApplication(argc, argv) {}

bool Runtime::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    // exit only asks the loop to stop, so notify still returns.
    exit(HandleUnhandledException(std::current_exception()));
    return false;
  }
}

}  // namespace velmora::gui
