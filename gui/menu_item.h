#pragma once

#include <memory>
#include <vector>

#include <QString>

class QAction;
class QMenu;

namespace velmora::gui {

// An entry of the menu bar: a top-level menu, an item of a menu, or a
// separator (caption "-"). It is shown by one QAction, and, once it holds
// items or sits in the bar, by one QMenu; every window's menu bar shows these
// same objects, so the tree exists once however many windows show it.
//
// An entry with an empty caption is kept in the tree with its settings but
// not shown: a blank menu or blank row would only confuse.
class MenuItem {
 public:
  MenuItem();
  virtual ~MenuItem();
  MenuItem(const MenuItem&) = delete;
  MenuItem& operator=(const MenuItem&) = delete;

  QString name() const { return name_; }
  void setName(const QString& name);
  QString text() const { return text_; }
  void setText(const QString& text);
  // The shortcut as "modifier+key" text, e.g. "Ctrl+Q"; empty for none.
  QString commandKey() const { return commandKey_; }
  void setCommandKey(const QString& key);
  // An auto-enabled item is enabled by the framework while it can act, and
  // otherwise only when the front window enables it (see MenuBar).
  bool autoEnable() const { return autoEnable_; }
  void setAutoEnable(bool autoEnable) { autoEnable_ = autoEnable; }
  bool visible() const { return visible_; }
  void setVisible(bool visible);
  bool enabled() const;
  void setEnabled(bool enabled);
  bool isSeparator() const { return text_ == QStringLiteral("-"); }

  // Adds `item` as the last entry of this menu. A null item is refused.
  void append(std::unique_ptr<MenuItem> item);
  // The direct entry named `name`, or null.
  MenuItem* child(const QString& name) const;
  // The entry named `name` anywhere below this one, or null.
  MenuItem* findItem(const QString& name) const;
  int count() const { return static_cast<int>(children_.size()); }
  MenuItem* item(int index) const { return children_.at(static_cast<std::size_t>(index)).get(); }

  QAction* action() const { return action_.get(); }
  // The drop-down that shows this entry's items; null while it has none.
  QMenu* menu() const { return menu_.get(); }
  // Gives the entry its drop-down (a top-level menu has one even when empty).
  QMenu* ensureMenu();

  // The entry was chosen: run the framework's own action, if the entry has
  // one, or the front window's handler bound to its name.
  void choose();

 protected:
  // The action that the entry carries by itself; false when there is none.
  virtual bool runBuiltInAction();
  // Called when `child` has just been added to this entry.
  virtual void attachChild(MenuItem& child);

 private:
  void updatePresentation();

  QString name_;
  QString text_;
  QString commandKey_;
  bool autoEnable_ = true;
  bool visible_ = true;
  std::vector<std::unique_ptr<MenuItem>> children_;
  std::unique_ptr<QMenu> menu_;
  std::unique_ptr<QAction> action_;
};

// The framework's quit item: choosing it quits the application.
class QuitMenuItem : public MenuItem {
 public:
  QuitMenuItem();

 protected:
  bool runBuiltInAction() override;
};

// The framework's application-menu item. Where the platform has an
// application menu it may be shown there; elsewhere it stays where it is
// appended.
class AppleMenuItem : public MenuItem {
 public:
  AppleMenuItem();
};

}  // namespace velmora::gui
