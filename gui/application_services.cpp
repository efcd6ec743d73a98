/*
 * Holds the shell's About command and menu-item enabler in function-local statics; each setter
 * replaces what was installed, and each call through an empty function does nothing.
 */
#include "application_services.h"

#include <utility>

namespace velmora::gui {
namespace {

std::function<void()>& showAboutCommand() {
  static std::function<void()> command;
  return command;
}

std::function<void(std::string_view, bool)>& menuItemEnabler() {
  static std::function<void(std::string_view, bool)> enabler;
  return enabler;
}

}  // namespace

void setShowAboutCommand(std::function<void()> command) {
  showAboutCommand() = std::move(command);
}

void showAbout() {
  // Before setShowAboutCommand, or after it is handed an empty function, this does nothing.
  if (showAboutCommand()) showAboutCommand()();
}

void setMenuItemEnabler(std::function<void(std::string_view, bool)> enabler) {
  menuItemEnabler() = std::move(enabler);
}

void setMenuItemEnabled(std::string_view name, bool enabled) {
  if (menuItemEnabler()) menuItemEnabler()(name, enabled);
}

}  // namespace velmora::gui
