/*
 * Keeps the registered application in a function-local QPointer and passes the menu bar on to
 * every main window when it is set.
 */
#include "gui/application.h"

#include <QPointer>

#include "gui/menu_bar.h"

namespace velmora::gui {
namespace {

QPointer<Application>& registeredApplication() {
  // A QPointer turns null when its object is destroyed, so registered() is null after destruction
  // too.
  static QPointer<Application> application;
  return application;
}

}  // namespace

Application::Application() = default;
Application::~Application() = default;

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

}  // namespace velmora::gui
