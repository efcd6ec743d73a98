#include "menu_handlers.h"

#include <QHash>
#include <QObject>
#include <QWidget>

namespace velmora::gui {
namespace {

struct WindowMenuHandlers {
  QHash<QString, std::function<bool()>> byItemName;
  std::function<void()> enableMenuItems;
};

QHash<const QWidget*, WindowMenuHandlers>& registry() {
  static QHash<const QWidget*, WindowMenuHandlers> windows;
  return windows;
}

WindowMenuHandlers& handlersOf(QWidget* window) {
  auto found = registry().find(window);
  if (found != registry().end()) return *found;
  QObject::connect(window, &QObject::destroyed, [window] { registry().remove(window); });
  return registry()[window];
}

}  // namespace

void AddMenuHandler(QWidget* window, const QString& itemName, std::function<bool()> handler) {
  handlersOf(window).byItemName.insert(itemName, std::move(handler));
}

void SetEnableMenuItemsHandler(QWidget* window, std::function<void()> handler) {
  handlersOf(window).enableMenuItems = std::move(handler);
}

bool RunMenuHandler(QWidget* window, const QString& itemName) {
  const auto found = registry().constFind(window);
  if (found == registry().constEnd()) return false;
  // A copy: the handler may open windows that register handlers of their own.
  const std::function<bool()> handler = found->byItemName.value(itemName);
  return handler && handler();
}

void RaiseEnableMenuItems(QWidget* window) {
  const auto found = registry().constFind(window);
  if (found == registry().constEnd()) return;
  const std::function<void()> handler = found->enableMenuItems;
  if (handler) handler();
}

}  // namespace velmora::gui
