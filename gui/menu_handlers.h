#pragma once

#include <functional>

#include <QString>

class QWidget;

namespace velmora::gui {

// A window's part in the menu bar: the menu handlers it binds by item name
// (its AddMenuHandlers step), and its EnableMenuItems event, which the
// framework raises while the window is in front and the menu items are being
// brought up to date. A window's entries go when the window is destroyed.

// Binds the menu item named `itemName` to `handler` while `window` is in
// front. The handler returns true when it has consumed the command.
void AddMenuHandler(QWidget* window, const QString& itemName, std::function<bool()> handler);

// Sets the window's EnableMenuItems event handler.
void SetEnableMenuItemsHandler(QWidget* window, std::function<void()> handler);

// Runs the handler that `window` bound to `itemName`; false when it has none
// or the handler did not consume the command.
bool RunMenuHandler(QWidget* window, const QString& itemName);

// Raises EnableMenuItems on `window` if it handles that event.
void RaiseEnableMenuItems(QWidget* window);

}  // namespace velmora::gui
