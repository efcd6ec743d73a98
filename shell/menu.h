#pragma once

#include <functional>
#include <memory>

#include <QString>

#include "gui/menu_bar.h"

namespace velmora {

// The application's menu bar: a File menu with Quit, an Edit menu with the
// standard editing commands and the About entry, and a few entries without a
// caption. Built once, on the first request, and kept until the process ends.
class Menu : public gui::MenuBar {
 public:
  // The top-level menus that hold items.
  static inline const QString kFileMenuName = QStringLiteral("UntitledMenu2");
  static inline const QString kEditMenuName = QStringLiteral("UntitledMenu0");

  // The one menu bar, built on the first call.
  static Menu* instance();

  // Lets a test make the build fail: `hook` is called with each entry's name
  // just before the entry is created, and may throw. An empty hook removes it.
  static void setEntryCreationHook(std::function<void(const QString& name)> hook);

 private:
  Menu() = default;

  void Constructor();
  void Untitled0();
  void Untitled1();
  void Untitled2();
  void Untitled3();

  // Creates an entry of kind `Kind` with the given settings; a null
  // `commandKey` leaves the shortcut as the framework set it.
  template <typename Kind>
  static std::unique_ptr<gui::MenuItem> makeEntry(const QString& name, const QString& text,
                                                  const QString* commandKey);
  // Appends `entry` to the top-level menu named `menuName`.
  void appendTo(const QString& menuName, std::unique_ptr<gui::MenuItem> entry);
};

}  // namespace velmora
