#pragma once

#include <exception>
#include <stdexcept>

#include <QApplication>

namespace velmora::gui {

// The framework's own errors. They pass out of any handler unchanged and end
// in the runtime's handling of unhandled exceptions.
class RuntimeException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An object that was needed is missing (a null reference was used).
class NilObjectException : public RuntimeException {
 public:
  using RuntimeException::RuntimeException;
};

// An object is not of the class that it was taken for.
class IllegalCastException : public RuntimeException {
 public:
  using RuntimeException::RuntimeException;
};

// The exit code of a run ended by an exception that nothing caught.
inline constexpr int kUnhandledExceptionExitCode = 1;

// The framework's default handling of an exception that nothing caught: it is
// reported on the standard error stream. Returns the exit code that the run
// ends with.
int HandleUnhandledException(const std::exception_ptr& error) noexcept;

// The framework runtime: the Qt application, whose event loop also gives an
// exception escaping an event handler the default handling above and then
// ends the loop with its exit code.
class Runtime : public QApplication {
  Q_OBJECT

 public:
  Runtime(int& argc, char** argv);

  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace velmora::gui
