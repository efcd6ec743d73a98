// The runtime's handling of an exception that no handler caught.

#include <stdexcept>

#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "gui/runtime.h"

class RuntimeTest : public QObject {
  Q_OBJECT

 private slots:
  void exceptionFromATimerHandlerEndsTheLoop();
  void exceptionFromAButtonHandlerEndsTheLoop();
  void loopRunsOnAfterHandlersThatThrowNothing();
};

namespace {

// Runs the event loop under a 5 s single-shot guard that exits with -1, so a handler that never
// ends the loop fails the test with -1 instead of hanging it.
int runLoopGuarded() {
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(-1); });
  guard.start(5000);
  return QCoreApplication::exec();
}

}  // namespace

void RuntimeTest::exceptionFromATimerHandlerEndsTheLoop() {
  // The zero-delay timer fires only once exec() runs, so the exception leaves a handler inside the
  // loop, and the loop must then end with kUnhandledExceptionExitCode, not the guard's -1.
  QTimer::singleShot(0, [] { throw velmora::gui::NilObjectException("missing object"); });
  QCOMPARE(runLoopGuarded(), velmora::gui::kUnhandledExceptionExitCode);
}

void RuntimeTest::exceptionFromAButtonHandlerEndsTheLoop() {
  QPushButton button("Calculate");
  QObject::connect(&button, &QPushButton::clicked, [] { throw std::runtime_error("failed"); });
  button.show();
  QTimer::singleShot(0, [&button] { QTest::mouseClick(&button, Qt::LeftButton); });
  QCOMPARE(runLoopGuarded(), velmora::gui::kUnhandledExceptionExitCode);
}

void RuntimeTest::loopRunsOnAfterHandlersThatThrowNothing() {
  int ran = 0;
  QTimer::singleShot(0, [&ran] { ++ran; });
  // Ends with 0 only if the first handler ran exactly once, and 2 tells a missing or repeated run
  // apart from the guard's -1.
  QTimer::singleShot(50, [&ran] { QCoreApplication::exit(ran == 1 ? 0 : 2); });
  QCOMPARE(runLoopGuarded(), 0);
}

int main(int argc, char** argv) {
  // cppcheck-suppress unreadVariable ; the runtime lives for the whole run
  velmora::gui::Runtime runtime(argc, argv);
  RuntimeTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "test_runtime.moc"
