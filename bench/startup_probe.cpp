// The velmora program with a watcher for bench/startup.sh.
//
// Runs the program's own start-up, as its main does, with a watcher that the
// application object installs as it is created. When the first window is
// shown, the watcher writes "shown <seconds since the epoch>" to standard
// output. It then presses a key in that window, which brings the main window,
// types 100 variables and 2,500 subjects, presses Calculate, lets the report
// be laid out, writes "report <lines>" and quits. The peak memory of the run
// is thus that of the main window holding a 100-variable report.

#include <chrono>
#include <cstdio>

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

#include "shell/startup.h"

namespace {

constexpr int kLayoutMilliseconds = 500;  // events processed after Calculate
constexpr int kPatienceMilliseconds = 5000;

QWidget* findControl(const char* name) {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->objectName() == QLatin1String(name)) return window;
    if (auto* control = window->findChild<QWidget*>(QLatin1String(name))) return control;
  }
  return nullptr;
}

void fail(const char* what) {
  std::fprintf(stderr, "startup probe: %s\n", what);
  QCoreApplication::exit(1);
}

void calculateAndQuit() {
  QWidget* variables = findControl("EditFldVars");
  QWidget* subjects = findControl("EditFldSubs");
  QWidget* output = findControl("EditFldOut");
  auto* calculate = qobject_cast<QAbstractButton*>(findControl("CalculateBtn"));
  if (variables == nullptr || subjects == nullptr || output == nullptr || calculate == nullptr) {
    fail("the main window's controls were not found");
    return;
  }
  variables->setProperty("text", QStringLiteral("100"));
  subjects->setProperty("text", QStringLiteral("2500"));
  calculate->click();
  QTimer::singleShot(kLayoutMilliseconds, [output] {
    const QString report = output->property("plainText").toString();
    std::printf("report %lld\n", static_cast<long long>(report.count(QLatin1Char('\n'))));
    std::fflush(stdout);
    QCoreApplication::exit(0);
  });
}

// The main window takes commands once it is active: its activation sets the
// limits that Calculate checks.
void awaitMainWindow(int waited) {
  const QWidget* calculate = findControl("CalculateBtn");
  if (calculate != nullptr && calculate->isVisible() && calculate->window()->isActiveWindow()) {
    calculateAndQuit();
  } else if (waited >= kPatienceMilliseconds) {
    fail("the main window did not open");
  } else {
    QTimer::singleShot(10, [waited] { awaitMainWindow(waited + 10); });
  }
}

class FirstWindowWatcher : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!seen_ && event->type() == QEvent::Show && widget != nullptr && widget->isWindow()) {
      seen_ = true;
      const std::chrono::duration<double> now = std::chrono::system_clock::now().time_since_epoch();
      std::printf("shown %.6f\n", now.count());
      std::fflush(stdout);
      QTimer::singleShot(0, widget, [widget] {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QCoreApplication::sendEvent(widget, &key);
        awaitMainWindow(0);
      });
    }
    return false;
  }

 private:
  bool seen_ = false;
};

void installWatcher() {
  qApp->installEventFilter(new FirstWindowWatcher(qApp));
}

}  // namespace

int main(int argc, char** argv) {
  qAddPreRoutine(installWatcher);  // runs as the application object is created
  return velmora::startup::Run(argc, argv);
}
