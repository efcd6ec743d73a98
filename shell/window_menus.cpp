/*
 * Puts the shared application menu bar into a main window and routes that window's menu commands
 * and menu enabling to it.
 */
#include "window_menus.h"

#include <QMainWindow>

#include "application.h"
#include "control_wnd.h"
#include "menu_bar.h"
#include "menu_handlers.h"

namespace velmora {

void ShowApplicationMenuBar(QMainWindow* window) {
  const gui::Application* app = gui::Application::registered();
  if (app == nullptr || app->menuBar() == nullptr) return;
  app->menuBar()->showIn(window->menuBar());
}

void InstallMainWindowMenus(ControlWnd* window) {
  ShowApplicationMenuBar(window);
  // Each menu command reaches the window by its name through menuCommand.
  gui::SetMenuHandlers(window, [window](std::string_view name) { return window->menuCommand(name); });
  gui::SetEnableMenuItemsHandler(window, [window] { window->Event_EnableMenuItems(); });
}

}  // namespace velmora
