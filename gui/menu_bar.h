#pragma once

#include <memory>

#include <QObject>
#include <QPointer>

#include "menu_item.h"

class QMenuBar;
class QWidget;

namespace velmora::gui {

// The application's menu bar: its entries are the top-level menus. One tree
// serves every window: `showIn` fills a window's QMenuBar with the shared
// top-level menus, so a change to an entry shows in every window at once.
//
// Enabling rule for auto-enabled entries, applied whenever the menus are
// brought up to date (before a menu opens, when the focus moves, when the
// clipboard or the focused field's selection or undo history changes):
// - the quit item is always enabled;
// - the standard editing items are enabled while they can act on the field
//   that has the focus;
// - every other item is disabled, and then the front window's EnableMenuItems
//   event enables what that window handles.
// Entries with AutoEnable false keep whatever Enabled was set to.
class MenuBar : public MenuItem {
 public:
  MenuBar();
  ~MenuBar() override;

  // Makes `bar` show this menu bar's top-level menus.
  void showIn(QMenuBar* bar);

  // From now on every main window shows this menu bar from its first
  // appearance on, before it is drawn, so the window opens at its full size.
  void showInEveryMainWindow();

  // Brings the auto-enabled entries up to date (see above).
  void updateEnabled();

 protected:
  void attachChild(MenuItem& child) override;

 private:
  void watchFocusedField(QWidget* field);
  void updateEntry(MenuItem& entry, QWidget* focused);

  std::unique_ptr<QObject> context_;  // owns the connections of this bar
  std::unique_ptr<QObject> fieldContext_;
  std::unique_ptr<QObject> windowWatcher_;  // owns the connections to the focused field
  QList<QPointer<QMenuBar>> bars_;
};

}  // namespace velmora::gui
