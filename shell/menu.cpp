/*
 * Builds the program's menu bar once and keeps it for the life of the process. Constructor runs
 * the four Untitled steps in order; each appends top-level entries and fills the File and Edit
 * menus. makeEntry gives every entry the same settings and first reports its name to an optional
 * hook. appendTo looks up a top-level menu by name and throws when there is none, so a menu must
 * be appended before anything is added to it.
 */
#include "shell/menu.h"

#include "gui/runtime.h"

namespace velmora {
namespace {

std::function<void(const QString&)>& entryCreationHook() {
  // Empty until set, so makeEntry skips it by default.
  static std::function<void(const QString&)> hook;
  return hook;
}

// Entries given kNoKey get an empty command key set; those given nullptr get no setCommandKey call
// at all. These file-scope strings outlive every call that takes their address.
const QString kNoKey;
const QString kCtrlQ = QStringLiteral("Ctrl+Q");
const QString kCtrlZ = QStringLiteral("Ctrl+Z");
const QString kCtrlX = QStringLiteral("Ctrl+X");
const QString kCtrlC = QStringLiteral("Ctrl+C");
const QString kCtrlV = QStringLiteral("Ctrl+V");

}  // namespace

Menu* Menu::instance() {
  // Deliberately never deleted: the menus live as long as the process, and
  // must not be torn down after the Qt application that they belong to.
  static Menu* bar = nullptr;
  if (bar == nullptr) {
    // If Constructor throws, for instance from appendTo, the half-built menu is deleted and bar
    // stays null, so the next call builds it afresh.
    std::unique_ptr<Menu> built(new Menu);
    built->Constructor();
    bar = built.release();
  }
  return bar;
}

void Menu::setEntryCreationHook(std::function<void(const QString&)> hook) {
  entryCreationHook() = std::move(hook);
}

void Menu::Constructor() {
  // The order is required: Untitled1 and Untitled2 each append their menu before appending to it.
  Untitled0();
  Untitled1();
  Untitled2();
  Untitled3();
}

void Menu::Untitled0() {
  append(makeEntry<gui::MenuItem>("UntitledMenu3", "", &kNoKey));
}

void Menu::Untitled1() {
  append(makeEntry<gui::MenuItem>(kFileMenuName, "File", &kNoKey));
  appendTo(kFileMenuName, makeEntry<gui::QuitMenuItem>("FileQuit", "Quit", &kCtrlQ));
  appendTo(kFileMenuName, makeEntry<gui::MenuItem>("UntitledMenu7", "", &kNoKey));
}

void Menu::Untitled2() {
  append(makeEntry<gui::MenuItem>(kEditMenuName, "Edit", &kNoKey));
  appendTo(kEditMenuName, makeEntry<gui::MenuItem>("EditUndo", "Undo", &kCtrlZ));
  // This entry alone passes no command key.
  appendTo(kEditMenuName, makeEntry<gui::MenuItem>("UntitledMenu1", "-", nullptr));
  appendTo(kEditMenuName, makeEntry<gui::MenuItem>("EditCut", "Cut", &kCtrlX));
  appendTo(kEditMenuName, makeEntry<gui::MenuItem>("EditCopy", "Copy", &kCtrlC));
  appendTo(kEditMenuName, makeEntry<gui::MenuItem>("EditPaste", "Paste", &kCtrlV));
  appendTo(kEditMenuName, makeEntry<gui::MenuItem>("EditClear", "Clear", &kNoKey));
  appendTo(kEditMenuName, makeEntry<gui::MenuItem>("UntitledMenu6", "", &kNoKey));
  appendTo(kEditMenuName, makeEntry<gui::AppleMenuItem>("AboutVelmora", "About Velmora Analysis", &kNoKey));
  appendTo(kEditMenuName, makeEntry<gui::AppleMenuItem>("UntitledMenu5", "", &kNoKey));
}

void Menu::Untitled3() {
  append(makeEntry<gui::MenuItem>("UntitledMenu4", "", &kNoKey));
}

template <typename Kind>
std::unique_ptr<gui::MenuItem> Menu::makeEntry(const QString& name, const QString& text,
                                               const QString* commandKey) {
  // The hook sees each name in creation order, before the entry exists, even if adding it then
  // fails.
  if (entryCreationHook()) entryCreationHook()(name);
  auto entry = std::make_unique<Kind>();
  entry->setName(name);
  entry->setAutoEnable(true);
  entry->setText(text);
  entry->setVisible(true);
  if (commandKey != nullptr) entry->setCommandKey(*commandKey);
  return entry;
}

void Menu::appendTo(const QString& menuName, std::unique_ptr<gui::MenuItem> entry) {
  gui::MenuItem* menu = child(menuName);
  // An entry is only ever added under a top-level menu that was already appended; a misspelt or
  // missing name throws here.
  if (menu == nullptr) throw gui::NilObjectException("no menu named " + menuName.toStdString());
  menu->append(std::move(entry));
}

}  // namespace velmora
