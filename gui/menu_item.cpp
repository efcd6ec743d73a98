/*
 * Each entry wraps one QAction, owns its child entries, and creates its QMenu lazily the first
 * time a child is attached. The caption, visibility and name are pushed to the action and to the
 * menu whenever they change. Subclasses such as MenuBar override attachChild to add the child's
 * action to more places.
 */
#include "gui/menu_item.h"

#include <QKeySequence>

#include "gui/application_control.h"
#include "gui/runtime.h"

namespace velmora::gui {

MenuItem::MenuItem() {
  // Entries keep their place on every platform; only the application-menu
  // and quit kinds may be moved by the platform (see the derived classes).
  action_.setMenuRole(QAction::NoRole);
  updatePresentation();
}

MenuItem::~MenuItem() = default;

void MenuItem::setName(const QString& name) {
  action_.setObjectName(name);
  if (menu_) menu_->setObjectName(name);
}

void MenuItem::setText(const QString& text) {
  text_ = text;
  updatePresentation();
}

void MenuItem::setCommandKey(const QString& key) {
  action_.setShortcut(QKeySequence::fromString(key, QKeySequence::PortableText));
}

void MenuItem::setVisible(bool visible) {
  visible_ = visible;
  updatePresentation();
}

void MenuItem::append(std::unique_ptr<MenuItem> item) {
  // Thrown before anything is stored, so a refused append leaves the menu unchanged.
  if (!item) throw NilObjectException("MenuItem::append: the item is null");
  // The reference is taken before the move, because `item` is empty afterwards; the entry itself
  // is owned by children_.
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

QMenu* MenuItem::ensureMenu() {
  if (!menu_) {
    // The menu takes the current caption and name, so setText and setName work both before and
    // after the menu exists.
    menu_ = std::make_unique<QMenu>(text_);
    menu_->setObjectName(name());
    action_.setMenu(menu_.get());
  }
  return menu_.get();
}

void MenuItem::attachChild(MenuItem& child) {
  ensureMenu()->addAction(child.action());
}

void MenuItem::updatePresentation() {
  const bool separator = text_ == QStringLiteral("-");
  // A separator is drawn as a line; its caption is not shown.
  action_.setText(separator ? QString() : text_);
  action_.setSeparator(separator);
  // An empty caption hides the action, whatever setVisible said.
  action_.setVisible(visible_ && !text_.isEmpty());
  if (menu_) menu_->setTitle(text_);
}

QuitMenuItem::QuitMenuItem() {
  action()->setMenuRole(QAction::QuitRole);
  // The action is the connection's context, so the connection ends when the item is destroyed.
  QObject::connect(action(), &QAction::triggered, action(), [] { Quit(0); });
}

AppleMenuItem::AppleMenuItem() {
  action()->setMenuRole(QAction::ApplicationSpecificRole);
}

}  // namespace velmora::gui
