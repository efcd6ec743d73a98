#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include <QString>

class QWidget;

namespace velmora::gui {

// A window's part in the menu bar: the menu handlers it binds by item name
// (its AddMenuHandlers step), and its EnableMenuItems event, which the
// framework raises while the window is in front and the menu items are being
// brought up to date. A window's entries go when the window is destroyed.

// Sets the window's menu handlers: `handlers` runs the handler that the window
// binds to the item named as given and returns its result (true when it
// consumed the command), or nullopt when the window binds none to that name.
using MenuHandlers = std::function<std::optional<bool>(std::string_view itemName)>;
void SetMenuHandlers(QWidget* window, MenuHandlers handlers);

// Sets the window's EnableMenuItems event handler.
void SetEnableMenuItemsHandler(QWidget* window, std::function<void()> handler);

// Runs the handler that `window` bound to `itemName`; false when it has none
// or the handler did not consume the command.
bool RunMenuHandler(QWidget* window, const QString& itemName);

// Raises EnableMenuItems on `window` if it handles that event.
void RaiseEnableMenuItems(QWidget* window);

}  // namespace velmora::gui
