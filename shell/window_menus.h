#pragma once

class QMainWindow;

namespace velmora {

class ControlWnd;

// Shows the application's menu bar, if there is one yet, at the top of
// `window`. Doing it again changes nothing.
void ShowApplicationMenuBar(QMainWindow* window);

// Gives the main window the application's menu bar and lets the menus reach
// its menu handlers and its EnableMenuItems event.
void InstallMainWindowMenus(ControlWnd* window);

}  // namespace velmora
