#pragma once

#include <functional>
#include <string_view>

namespace velmora::gui {

// Services that the application shell provides to the windows below it. The
// shell installs them at start-up; until then they do nothing.

// Shows the application's About window (brings it to the front).
void setShowAboutCommand(std::function<void()> command);
void showAbout();

// Enables or disables an item of the application's menu bar, found by name.
void setMenuItemEnabler(std::function<void(std::string_view name, bool enabled)> enabler);
void setMenuItemEnabled(std::string_view name, bool enabled);

}  // namespace velmora::gui
