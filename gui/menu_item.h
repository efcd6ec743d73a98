#pragma once

#include <memory>
#include <vector>

#include <QAction>
#include <QMenu>
#include <QString>

namespace velmora::gui {

// An entry of the menu bar: a top-level menu, an item of a menu, or a
// separator (caption "-"). Its settings are those of one QAction; a menu also
// has a QMenu that holds its items' actions. Every window's menu bar shows
// these same actions, so the menus exist once however many windows show them.
//
// An entry with an empty caption keeps its settings but is not shown: a blank
// menu or blank row would only confuse.
class MenuItem {
 public:
  MenuItem();
  virtual ~MenuItem();
  MenuItem(const MenuItem&) = delete;
  MenuItem& operator=(const MenuItem&) = delete;

  QString name() const { return action_.objectName(); }
  void setName(const QString& name);
  QString text() const { return text_; }
  void setText(const QString& text);
  // The shortcut as "modifier+key" text, e.g. "Ctrl+Q"; empty for none.
  QString commandKey() const { return action_.shortcut().toString(QKeySequence::PortableText); }
  void setCommandKey(const QString& key);
  // An auto-enabled entry is enabled by the menu bar's rule (see MenuBar);
  // any other keeps whatever Enabled was set to.
  bool autoEnable() const { return autoEnable_; }
  void setAutoEnable(bool autoEnable) { autoEnable_ = autoEnable; }
  bool visible() const { return visible_; }
  void setVisible(bool visible);
  bool enabled() const { return action_.isEnabled(); }
  void setEnabled(bool enabled) { action_.setEnabled(enabled); }
  bool isSeparator() const { return action_.isSeparator(); }

  // Adds `item` as the last entry of this menu. A null item is refused.
  void append(std::unique_ptr<MenuItem> item);
  // The direct entry named `name`, or null.
  MenuItem* child(const QString& name) const;
  int count() const { return static_cast<int>(children_.size()); }
  MenuItem* item(int index) const { return children_.at(static_cast<std::size_t>(index)).get(); }

  QAction* action() { return &action_; }
  const QAction* action() const { return &action_; }
  // The drop-down that shows this entry's items; null while it has none.
  QMenu* menu() const { return menu_.get(); }
  // Gives the entry its drop-down (a top-level menu has one even when empty).
  QMenu* ensureMenu();

 protected:
  // Called when `child` has just been added to this entry.
  virtual void attachChild(MenuItem& child);

 private:
  void updatePresentation();

  QString text_;
  bool autoEnable_ = true;
  bool visible_ = true;
  std::vector<std::unique_ptr<MenuItem>> children_;
  std::unique_ptr<QMenu> menu_;
  QAction action_;
};

// The framework's quit item: choosing it ends the application with exit code 0.
class QuitMenuItem : public MenuItem {
 public:
  QuitMenuItem();
};

// The framework's application-menu item. Where the platform has an
// application menu it may be shown there; elsewhere it stays where it is
// appended.
class AppleMenuItem : public MenuItem {
 public:
  AppleMenuItem();
};

}  // namespace velmora::gui
