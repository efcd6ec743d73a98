/*
 * Keeps, for each window, the command handler and the EnableMenuItems handler in a static hash
 * keyed by the window pointer. An entry is created on the first set and removed when the window is
 * destroyed. The Run and Raise functions only look up entries; they never create one.
 */
#include "menu_handlers.h"

#include <QHash>
#include <QObject>
#include <QWidget>

namespace velmora::gui {
namespace {

struct WindowMenuHandlers {
  MenuHandlers commands;
  std::function<void()> enableMenuItems;
};

QHash<const QWidget*, WindowMenuHandlers>& registry() {
  static QHash<const QWidget*, WindowMenuHandlers> windows;
  return windows;
}

WindowMenuHandlers& handlersOf(QWidget* window) {
  auto found = registry().find(window);
  if (found != registry().end()) return *found;
  // Connected only when the entry is created, so each window has at most one removal hook.
  QObject::connect(window, &QObject::destroyed, [window] { registry().remove(window); });
  return registry()[window];
}

}  // namespace

void SetMenuHandlers(QWidget* window, MenuHandlers handlers) {
  handlersOf(window).commands = std::move(handlers);
}

void SetEnableMenuItemsHandler(QWidget* window, std::function<void()> handler) {
  handlersOf(window).enableMenuItems = std::move(handler);
}

bool RunMenuHandler(QWidget* window, const QString& itemName) {
  const auto found = registry().constFind(window);
  if (found == registry().constEnd()) return false;
  // A copy: the handler may open windows that register handlers of their own.
  const MenuHandlers handlers = found->commands;
  // A missing handler, or nullopt for an unbound name, both count as not consumed.
  return handlers && handlers(itemName.toStdString()).value_or(false);
}

void RaiseEnableMenuItems(QWidget* window) {
  const auto found = registry().constFind(window);
  if (found == registry().constEnd()) return;
  // Copied for the same reason as the command handlers above.
  const std::function<void()> handler = found->enableMenuItems;
  if (handler) handler();
}

}  // namespace velmora::gui
