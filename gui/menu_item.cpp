#include "menu_item.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMenu>

#include "application_control.h"
#include "edit_commands.h"
#include "menu_handlers.h"
#include "runtime_exception.h"

namespace velmora::gui {

MenuItem::MenuItem() : action_(std::make_unique<QAction>()) {
  // Entries keep their place on every platform; only the application-menu
  // and quit kinds may be moved by the platform (see the derived classes).
  action_->setMenuRole(QAction::NoRole);
  QObject::connect(action_.get(), &QAction::triggered, action_.get(), [this] { choose(); });
  updatePresentation();
}

MenuItem::~MenuItem() = default;

void MenuItem::setName(const QString& name) {
  name_ = name;
  action_->setObjectName(name);
  if (menu_) menu_->setObjectName(name);
}

void MenuItem::setText(const QString& text) {
  text_ = text;
  updatePresentation();
}

void MenuItem::setCommandKey(const QString& key) {
  commandKey_ = key;
  action_->setShortcut(QKeySequence::fromString(key, QKeySequence::PortableText));
}

void MenuItem::setVisible(bool visible) {
  visible_ = visible;
  updatePresentation();
}

bool MenuItem::enabled() const {
  return action_->isEnabled();
}

void MenuItem::setEnabled(bool enabled) {
  action_->setEnabled(enabled);
}

void MenuItem::append(std::unique_ptr<MenuItem> item) {
  if (!item) throw NilObjectException("MenuItem::append: the item is null");
  MenuItem& added = *item;
  children_.push_back(std::move(item));
  attachChild(added);
}

MenuItem* MenuItem::child(const QString& name) const {
  for (const auto& entry : children_) {
    if (entry->name() == name) return entry.get();
  }
  return nullptr;
}

MenuItem* MenuItem::findItem(const QString& name) const {
  for (const auto& entry : children_) {
    if (entry->name() == name) return entry.get();
    if (MenuItem* found = entry->findItem(name)) return found;
  }
  return nullptr;
}

QMenu* MenuItem::ensureMenu() {
  if (!menu_) {
    menu_ = std::make_unique<QMenu>(text_);
    menu_->setObjectName(name_);
    action_->setMenu(menu_.get());
  }
  return menu_.get();
}

void MenuItem::choose() {
  if (runBuiltInAction()) return;
  if (const auto command = EditCommandNamed(name_)) {
    Perform(*command, QApplication::focusWidget());
    return;
  }
  RunMenuHandler(QApplication::activeWindow(), name_);
}

bool MenuItem::runBuiltInAction() {
  return false;
}

void MenuItem::attachChild(MenuItem& child) {
  ensureMenu()->addAction(child.action());
}

void MenuItem::updatePresentation() {
  // A separator is drawn as a line; its caption is not shown.
  action_->setText(isSeparator() ? QString() : text_);
  action_->setSeparator(isSeparator());
  action_->setVisible(visible_ && !text_.isEmpty());
  if (menu_) menu_->setTitle(text_);
}

QuitMenuItem::QuitMenuItem() {
  action()->setMenuRole(QAction::QuitRole);
}

bool QuitMenuItem::runBuiltInAction() {
  Quit(0);
  return true;
}

AppleMenuItem::AppleMenuItem() {
  action()->setMenuRole(QAction::ApplicationSpecificRole);
}

}  // namespace velmora::gui
