#pragma once

#include <memory>

#include <QList>
#include <QObject>
#include <QPointer>

#include "gui/edit_commands.h"
#include "gui/menu_item.h"

class QMenuBar;
class QWidget;

namespace velmora::gui {

// The application's menu bar: its entries are the top-level menus. One set of
// menus serves every window: `showIn` fills a window's QMenuBar with the
// shared top-level menus, so a change to an entry shows in every window.
//
// Enabling rule for auto-enabled entries, applied whenever the menus are
// brought up to date (before a menu opens, when the focus moves, when the
// clipboard or the focused field's selection or undo history changes):
// - the quit item and the menus are always enabled;
// - the items named EditUndo, EditCut, EditCopy, EditPaste and EditClear carry
//   the standard editing commands and are enabled while they can act on the
//   field that has the focus;
// - every other item is disabled, and then `enablingMenuItems` lets the front
//   window enable what it handles.
// Entries with AutoEnable false keep whatever Enabled was set to.
class MenuBar : public QObject, public MenuItem {
  Q_OBJECT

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

 signals:
  // The entries have just been brought up to date with `frontWindow` in front.
  void enablingMenuItems(QWidget* frontWindow);

 protected:
  void attachChild(MenuItem& child) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void updateEntry(MenuItem& entry);

  EditCommands editCommands_;
  bool showingInEveryMainWindow_ = false;
  QList<QPointer<QMenuBar>> bars_;
};

}  // namespace velmora::gui
