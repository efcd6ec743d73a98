#include "application.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QSet>

#include "menu_bar.h"

namespace velmora::gui {
namespace {

struct ClassEvents {
  // cppcheck-suppress unusedStructMember ; read when walking up to the base class
  QString baseClassName;
  QSet<QString> implemented;
};

QHash<QString, ClassEvents>& eventRegistry() {
  static QHash<QString, ClassEvents> classes;
  return classes;
}

QPointer<Application>& registeredApplication() {
  static QPointer<Application> application;
  return application;
}

bool& hiDpiSupport() {
  static bool supported = false;
  return supported;
}

}  // namespace

Application::Application() = default;
Application::~Application() = default;

void Application::_x_SetVersionData(int majorVersion, int minorVersion, int bugVersion, int nonReleaseVersion,
                                    int stageCode, const QString& shortVersion, const QString& packageInfo) {
  version_ = {majorVersion, minorVersion, bugVersion, nonReleaseVersion,
              stageCode,    shortVersion, packageInfo};
  QCoreApplication::setApplicationVersion(
      QStringLiteral("%1.%2.%3").arg(majorVersion).arg(minorVersion).arg(bugVersion));
}

void Application::setMenuBar(MenuBar* bar) {
  menuBar_ = bar;
  if (bar != nullptr) bar->showInEveryMainWindow();
}

Application* Application::registered() {
  return registeredApplication();
}

void Application::registerApplication(Application* application) {
  registeredApplication() = application;
}

bool Application::isEventImplemented(const QString& className, const QString& eventName,
                                     bool includeInherited) {
  const QHash<QString, ClassEvents>& classes = eventRegistry();
  QString current = className;
  // A class never derives from itself; the bound stops a faulty registration
  // from looping.
  for (qsizetype depth = 0; depth <= classes.size(); ++depth) {
    const auto found = classes.constFind(current);
    if (found == classes.constEnd()) return false;
    if (found->implemented.contains(eventName)) return true;
    if (!includeInherited) return false;
    current = found->baseClassName;
  }
  return false;
}

void Application::registerClassEvents(const QString& className, const QString& baseClassName,
                                      const QStringList& implementedEvents) {
  eventRegistry().insert(className,
                         {baseClassName, QSet<QString>(implementedEvents.begin(), implementedEvents.end())});
}

void Application::setSupportsHiDPI(bool supported) {
  hiDpiSupport() = supported;
}

bool Application::supportsHiDPI() {
  return hiDpiSupport();
}

}  // namespace velmora::gui
