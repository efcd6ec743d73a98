#include "gui/menu_bar.h"

#include <algorithm>
#include <optional>
#include <utility>

#include <QApplication>
#include <QClipboard>
#include <QHash>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QShortcut>

namespace velmora::gui {
namespace {

// The editing command that the item of this name carries, if any.
std::optional<EditCommands::Command> editCommandNamed(const QString& name) {
  static const QHash<QString, EditCommands::Command> commands = {
      {QStringLiteral("EditUndo"), EditCommands::Undo},   {QStringLiteral("EditCut"), EditCommands::Cut},
      {QStringLiteral("EditCopy"), EditCommands::Copy},   {QStringLiteral("EditPaste"), EditCommands::Paste},
      {QStringLiteral("EditClear"), EditCommands::Clear},
  };
  const auto found = commands.constFind(name);
  if (found == commands.constEnd()) return std::nullopt;
  return *found;
}

// Opens the first menu that holds a visible, enabled item with a caption.
void openFirstMenu(QMenuBar& bar) {
  for (QAction* action : bar.actions()) {
    const QMenu* menu = action->menu();
    if (menu == nullptr || !action->isVisible() || !action->isEnabled() || action->text().isEmpty()) continue;
    const QList<QAction*> items = menu->actions();
    if (std::any_of(items.begin(), items.end(),
                    [](const QAction* item) { return item->isVisible() && !item->text().isEmpty(); })) {
      bar.setActiveAction(action);
      return;
    }
  }
}

}  // namespace

MenuBar::MenuBar() {
  connect(qApp, &QApplication::focusChanged, this, &MenuBar::updateEnabled);
  connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &MenuBar::updateEnabled);
  connect(&editCommands_, &EditCommands::fieldChanged, this, &MenuBar::updateEnabled);
}

MenuBar::~MenuBar() = default;

void MenuBar::showIn(QMenuBar* bar) {
  if (bars_.contains(bar)) return;
  for (int i = 0; i < count(); ++i) bar->addAction(item(i)->action());
  bars_.append(bar);
  // F10 opens the first menu, from where the arrow keys reach the others, as
  // on the platforms' own menu bars; the bar's window need not be focused.
  auto* openMenus = new QShortcut(QKeySequence(Qt::Key_F10), bar->window());
  openMenus->setContext(Qt::WindowShortcut);
  connect(openMenus, &QShortcut::activated, bar, [bar] { openFirstMenu(*bar); });
  updateEnabled();
}

void MenuBar::showInEveryMainWindow() {
  if (std::exchange(showingInEveryMainWindow_, true)) return;
  qApp->installEventFilter(this);
}

// Puts the menu bar into each main window as the window is about to appear.
bool MenuBar::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Show) {
    auto* window = qobject_cast<QMainWindow*>(watched);
    if (window != nullptr && window->isWindow()) {
      showIn(window->menuBar());
      // Take the bar's height into the window's size before it is shown.
      if (window->layout() != nullptr) window->layout()->activate();
    }
  }
  return false;
}

void MenuBar::attachChild(MenuItem& child) {
  QMenu* menu = child.ensureMenu();
  connect(menu, &QMenu::aboutToShow, this, &MenuBar::updateEnabled);
  for (const QPointer<QMenuBar>& bar : std::as_const(bars_)) {
    if (bar) bar->addAction(child.action());
  }
}

void MenuBar::updateEnabled() {
  for (int i = 0; i < count(); ++i) updateEntry(*item(i));
  editCommands_.updateEnabled();
  emit enablingMenuItems(QApplication::activeWindow());
}

void MenuBar::updateEntry(MenuItem& entry) {
  for (int i = 0; i < entry.count(); ++i) updateEntry(*entry.item(i));
  // The editing items are enabled by the commands they carry.
  if (const auto command = editCommandNamed(entry.name())) {
    editCommands_.bind(*command, entry.action());
  } else if (entry.autoEnable()) {
    entry.setEnabled(dynamic_cast<QuitMenuItem*>(&entry) != nullptr || entry.count() > 0);
  }
}

}  // namespace velmora::gui
