// The application's menu bar: its tree, its presentation in the windows, the
// enabling rule and the standard editing commands on the focused field.

#include <deque>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWindow>

#include "shell/menu.h"

using velmora::Menu;
using velmora::gui::AppleMenuItem;
using velmora::gui::MenuItem;
using velmora::gui::QuitMenuItem;

namespace {

enum class Kind { Plain, Quit, Apple };

Kind kindOf(const MenuItem* item) {
  if (dynamic_cast<const QuitMenuItem*>(item) != nullptr) return Kind::Quit;
  if (dynamic_cast<const AppleMenuItem*>(item) != nullptr) return Kind::Apple;
  return Kind::Plain;
}

struct Entry {
  const char* parent;  // the top-level menu's name; empty for a top-level menu
  const char* name;
  const char* caption;
  const char* shortcut;
  Kind kind;
};

// The whole tree, top-level menus first in bar order, each followed by its
// items in menu order.
const Entry kTree[] = {
    {"", "UntitledMenu3", "", "", Kind::Plain},
    {"", "UntitledMenu2", "File", "", Kind::Plain},
    {"UntitledMenu2", "FileQuit", "Quit", "Ctrl+Q", Kind::Quit},
    {"UntitledMenu2", "UntitledMenu7", "", "", Kind::Plain},
    {"", "UntitledMenu0", "Edit", "", Kind::Plain},
    {"UntitledMenu0", "EditUndo", "Undo", "Ctrl+Z", Kind::Plain},
    {"UntitledMenu0", "UntitledMenu1", "-", "", Kind::Plain},
    {"UntitledMenu0", "EditCut", "Cut", "Ctrl+X", Kind::Plain},
    {"UntitledMenu0", "EditCopy", "Copy", "Ctrl+C", Kind::Plain},
    {"UntitledMenu0", "EditPaste", "Paste", "Ctrl+V", Kind::Plain},
    {"UntitledMenu0", "EditClear", "Clear", "", Kind::Plain},
    {"UntitledMenu0", "UntitledMenu6", "", "", Kind::Plain},
    {"UntitledMenu0", "AboutVelmora", "About Velmora Analysis", "", Kind::Apple},
    {"UntitledMenu0", "UntitledMenu5", "", "", Kind::Apple},
    {"", "UntitledMenu4", "", "", Kind::Plain},
};

// The tree as built, in the same shape as kTree.
// The strings live in a deque so that the pointers taken stay valid as it grows.
std::vector<Entry> builtTree(const Menu& bar, std::deque<std::string>& storage) {
  std::vector<const MenuItem*> items;
  std::vector<std::string> parents;
  for (int i = 0; i < bar.count(); ++i) {
    items.push_back(bar.item(i));
    parents.emplace_back();
    for (int j = 0; j < bar.item(i)->count(); ++j) {
      items.push_back(bar.item(i)->item(j));
      parents.push_back(bar.item(i)->name().toStdString());
    }
  }
  storage.clear();
  std::vector<Entry> tree;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const char* parent = storage.emplace_back(parents[i]).c_str();
    const char* name = storage.emplace_back(items[i]->name().toStdString()).c_str();
    const char* caption = storage.emplace_back(items[i]->text().toStdString()).c_str();
    const char* shortcut = storage.emplace_back(items[i]->commandKey().toStdString()).c_str();
    tree.push_back({parent, name, caption, shortcut, kindOf(items[i])});
  }
  return tree;
}

QMenu* editMenu() {
  return Menu::instance()->child("UntitledMenu0")->menu();
}

// The entry of that name: a top-level menu or an item of one.
MenuItem* entry(const char* name) {
  const Menu* bar = Menu::instance();
  for (int i = 0; i < bar->count(); ++i) {
    if (bar->item(i)->name() == QLatin1String(name)) return bar->item(i);
    if (MenuItem* item = bar->item(i)->child(QString::fromLatin1(name))) return item;
  }
  return nullptr;
}

}  // namespace

class MenuBarTest : public QObject {
  Q_OBJECT

 private slots:
  void treeHoldsTheMenusAndEntriesInOrder();
  void everyEntryIsAutoEnabledAndVisible();
  void secondRequestReturnsTheSameBarWithoutNewEntries();
  void entriesArePresentedByTheirActions();
  void everyWindowShowsTheSameActions();
  void aboutEntryIsFoundTwoLevelsDown();
  void mainWindowsShowTheBarFromTheirFirstAppearance();
  void enablingFollowsTheFocusedFieldAndTheFrontWindow();
  void editEntriesActOnAFocusedLineField();
  void editEntriesActOnAFocusedTextArea();
  void disabledEntriesCannotBeChosen();

 private:
  // A window with a single-line and a multi-line field, showing the menu bar.
  struct EditWindow {
    QMainWindow window;
    QLineEdit* line = nullptr;
    QTextEdit* area = nullptr;
  };
  void openEditWindow();
  std::unique_ptr<EditWindow> editWindow_;
};

void MenuBarTest::treeHoldsTheMenusAndEntriesInOrder() {
  std::deque<std::string> storage;
  const std::vector<Entry> built = builtTree(*Menu::instance(), storage);
  QCOMPARE(built.size(), std::size(kTree));
  for (std::size_t i = 0; i < built.size(); ++i) {
    const Entry& want = kTree[i];
    const Entry& got = built[i];
    const QByteArray where = QByteArray("entry ") + want.name;
    QVERIFY2(qstrcmp(got.parent, want.parent) == 0, where);
    QVERIFY2(qstrcmp(got.name, want.name) == 0, where);
    QVERIFY2(qstrcmp(got.caption, want.caption) == 0, where);
    QVERIFY2(qstrcmp(got.shortcut, want.shortcut) == 0, where);
    QVERIFY2(got.kind == want.kind, where);
  }
}

void MenuBarTest::everyEntryIsAutoEnabledAndVisible() {
  for (const Entry& want : kTree) {
    const MenuItem* item = entry(want.name);
    QVERIFY2(item != nullptr, want.name);
    QVERIFY2(item->autoEnable(), want.name);  // NOLINT(clang-analyzer-core.CallAndMessage): checked above
    QVERIFY2(item->visible(), want.name);
  }
  QVERIFY(entry("UntitledMenu1")->isSeparator());
}

void MenuBarTest::secondRequestReturnsTheSameBarWithoutNewEntries() {
  Menu* first = Menu::instance();
  Menu* second = Menu::instance();
  QCOMPARE(second, first);
  std::deque<std::string> storage;
  QCOMPARE(builtTree(*second, storage).size(), std::size(kTree));
  QCOMPARE(editMenu()->actions().size(), 9);
}

// Shortcuts are real key sequences; separators are separators; entries
// without a caption are not shown; each top-level menu has its drop-down,
// holding its entries' actions in order.
void MenuBarTest::entriesArePresentedByTheirActions() {
  const Menu* bar = Menu::instance();
  for (const Entry& want : kTree) {
    const MenuItem* item = entry(want.name);
    const QAction* action = item->action();
    QCOMPARE(action->shortcut(), QKeySequence(QString::fromLatin1(want.shortcut)));
    QCOMPARE(action->isSeparator(), qstrcmp(want.caption, "-") == 0);
    QCOMPARE(action->isVisible(), want.caption[0] != '\0');
    if (want.caption[0] != '\0' && !action->isSeparator())
      QCOMPARE(action->text(), QString::fromLatin1(want.caption));
  }
  for (int i = 0; i < bar->count(); ++i) {
    const MenuItem* menu = bar->item(i);
    QVERIFY(menu->menu() != nullptr);
    QCOMPARE(menu->action()->menu(), menu->menu());
    QCOMPARE(menu->menu()->actions().size(), menu->count());
    for (int j = 0; j < menu->count(); ++j) QCOMPARE(menu->menu()->actions().at(j), menu->item(j)->action());
  }
}

void MenuBarTest::everyWindowShowsTheSameActions() {
  QMainWindow first;
  QMainWindow second;
  Menu::instance()->showIn(first.menuBar());
  Menu::instance()->showIn(second.menuBar());
  Menu::instance()->showIn(second.menuBar());  // again: nothing added
  QList<QAction*> topLevel;
  for (int i = 0; i < Menu::instance()->count(); ++i) topLevel.append(Menu::instance()->item(i)->action());
  QCOMPARE(first.menuBar()->actions(), topLevel);
  QCOMPARE(second.menuBar()->actions(), topLevel);
  // A change to an entry shows in both windows at once.
  MenuItem* quit = entry("FileQuit");
  quit->setText("Quit now");
  QCOMPARE(first.menuBar()->actions().at(1)->menu()->actions().at(0)->text(), QStringLiteral("Quit now"));
  QCOMPARE(second.menuBar()->actions().at(1)->menu()->actions().at(0)->text(), QStringLiteral("Quit now"));
  quit->setText("Quit");
}

void MenuBarTest::aboutEntryIsFoundTwoLevelsDown() {
  const Menu* bar = Menu::instance();
  QCOMPARE(bar->child("AboutVelmora"), nullptr);
  const MenuItem* about = bar->child("UntitledMenu0")->child("AboutVelmora");
  QVERIFY(about != nullptr);
  QCOMPARE(about->text(), QStringLiteral("About Velmora Analysis"));
}

void MenuBarTest::mainWindowsShowTheBarFromTheirFirstAppearance() {
  Menu::instance()->showInEveryMainWindow();
  QMainWindow window;
  auto* content = new QWidget;
  content->setFixedSize(200, 100);
  window.setCentralWidget(content);
  window.layout()->setSizeConstraint(QLayout::SetFixedSize);
  QVERIFY(window.menuBar()->actions().isEmpty());
  window.show();
  // At once, before any event is processed: the bar is there and the window
  // has grown by its height, the platform window too.
  QCOMPARE(window.menuBar()->actions().size(), Menu::instance()->count());
  QVERIFY(window.menuBar()->height() > 0);
  QCOMPARE(content->y(), window.menuBar()->height());
  QCOMPARE(window.height(), 100 + window.menuBar()->height());
  QCOMPARE(window.windowHandle()->height(), window.height());
}

void MenuBarTest::openEditWindow() {
  editWindow_ = std::make_unique<EditWindow>();
  auto* content = new QWidget;
  auto* layout = new QVBoxLayout(content);
  editWindow_->line = new QLineEdit;
  editWindow_->area = new QTextEdit;
  layout->addWidget(editWindow_->line);
  layout->addWidget(editWindow_->area);
  editWindow_->window.setCentralWidget(content);
  Menu::instance()->showIn(editWindow_->window.menuBar());
  editWindow_->window.show();
  editWindow_->window.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&editWindow_->window));
}

// Brings the items up to date the way opening the Edit menu does, and
// returns which of the given items are enabled.
QList<bool> enabledAfterOpeningEdit(const QList<const char*>& names) {
  emit editMenu()->aboutToShow();
  QList<bool> enabled;
  for (const char* name : names) enabled.append(entry(name)->enabled());
  return enabled;
}

void MenuBarTest::enablingFollowsTheFocusedFieldAndTheFrontWindow() {
  openEditWindow();
  const QList<const char*> names = {"EditUndo",  "EditCut",  "EditCopy",     "EditPaste",
                                    "EditClear", "FileQuit", "AboutVelmora", "UntitledMenu6"};
  QGuiApplication::clipboard()->clear();
  QLineEdit* line = editWindow_->line;
  line->setFocus();
  QTRY_COMPARE(QApplication::focusWidget(), line);
  // An empty field: nothing to undo, cut, copy, paste or clear.
  QCOMPARE(enabledAfterOpeningEdit(names),
           (QList<bool>{false, false, false, false, false, true, false, false}));
  // Typed text: Undo; selected text: Cut, Copy, Clear.
  QTest::keyClicks(line, "250");
  QCOMPARE(enabledAfterOpeningEdit(names),
           (QList<bool>{true, false, false, false, false, true, false, false}));
  line->selectAll();
  QCOMPARE(enabledAfterOpeningEdit(names), (QList<bool>{true, true, true, false, true, true, false, false}));
  // Text on the clipboard: Paste; a read-only field takes no change.
  QGuiApplication::clipboard()->setText("17");
  QCOMPARE(enabledAfterOpeningEdit(names), (QList<bool>{true, true, true, true, true, true, false, false}));
  line->setReadOnly(true);
  QCOMPARE(enabledAfterOpeningEdit(names),
           (QList<bool>{false, false, true, false, false, true, false, false}));
  line->setReadOnly(false);
  // The item updates follow the field without a menu being opened.
  line->deselect();
  QVERIFY(!entry("EditCopy")->enabled());
  // The front window's EnableMenuItems enables what it handles.
  QWidget* front = nullptr;
  auto enabling = connect(Menu::instance(), &Menu::enablingMenuItems, [&front](QWidget* window) {
    front = window;
    entry("AboutVelmora")->setEnabled(true);
  });
  QCOMPARE(enabledAfterOpeningEdit({"AboutVelmora"}), QList<bool>{true});
  QCOMPARE(front, &editWindow_->window);
  disconnect(enabling);
  QCOMPARE(enabledAfterOpeningEdit({"AboutVelmora"}), QList<bool>{false});
  // An item that is not auto-enabled keeps its setting.
  entry("AboutVelmora")->setAutoEnable(false);
  entry("AboutVelmora")->setEnabled(true);
  QCOMPARE(enabledAfterOpeningEdit({"AboutVelmora"}), QList<bool>{true});
  entry("AboutVelmora")->setAutoEnable(true);
}

void MenuBarTest::editEntriesActOnAFocusedLineField() {
  openEditWindow();
  QLineEdit* line = editWindow_->line;
  line->setFocus();
  QTRY_COMPARE(QApplication::focusWidget(), line);
  QTest::keyClicks(line, "1500");
  line->setSelection(1, 2);
  entry("EditCopy")->action()->trigger();
  QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("50"));
  QCOMPARE(line->text(), QStringLiteral("1500"));
  entry("EditCut")->action()->trigger();
  QCOMPARE(line->text(), QStringLiteral("10"));
  line->setCursorPosition(2);
  entry("EditPaste")->action()->trigger();
  QCOMPARE(line->text(), QStringLiteral("1050"));
  entry("EditUndo")->action()->trigger();
  QCOMPARE(line->text(), QStringLiteral("10"));
  line->selectAll();
  entry("EditClear")->action()->trigger();
  QCOMPARE(line->text(), QString());
  QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("50"));
}

void MenuBarTest::editEntriesActOnAFocusedTextArea() {
  openEditWindow();
  QTextEdit* area = editWindow_->area;
  area->setFocus();
  QTRY_COMPARE(QApplication::focusWidget(), area);
  QTest::keyClicks(area, "Eigenvalue");
  QTextCursor cursor = area->textCursor();
  cursor.setPosition(0);
  cursor.setPosition(5, QTextCursor::KeepAnchor);
  area->setTextCursor(cursor);
  entry("EditCut")->action()->trigger();
  QCOMPARE(area->toPlainText(), QStringLiteral("value"));
  QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Eigen"));
  area->moveCursor(QTextCursor::End);
  entry("EditPaste")->action()->trigger();
  QCOMPARE(area->toPlainText(), QStringLiteral("valueEigen"));
  area->selectAll();
  entry("EditCopy")->action()->trigger();
  QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("valueEigen"));
  entry("EditClear")->action()->trigger();
  QCOMPARE(area->toPlainText(), QString());
  entry("EditUndo")->action()->trigger();
  QCOMPARE(area->toPlainText(), QStringLiteral("valueEigen"));
  // With the focus on no text field the editing items do nothing.
  editWindow_->window.setFocus();
  QTRY_COMPARE(QApplication::focusWidget(), &editWindow_->window);
  entry("EditClear")->action()->trigger();
  QCOMPARE(area->toPlainText(), QStringLiteral("valueEigen"));
}

// A disabled entry cannot be chosen, by its menu or by its shortcut; the
// editing entries carry their commands and nothing else.
void MenuBarTest::disabledEntriesCannotBeChosen() {
  openEditWindow();
  int chosen = 0;
  QAction* about = entry("AboutVelmora")->action();
  auto counting = connect(about, &QAction::triggered, [&chosen] { ++chosen; });
  emit editMenu()->aboutToShow();
  about->trigger();
  QCOMPARE(chosen, 0);
  about->setEnabled(true);
  about->trigger();
  QCOMPARE(chosen, 1);
  editWindow_->line->setFocus();
  QTRY_COMPARE(QApplication::focusWidget(), editWindow_->line);
  QTest::keyClicks(editWindow_->line, "12");
  editWindow_->line->selectAll();
  entry("EditCopy")->action()->trigger();
  QCOMPARE(chosen, 1);
  disconnect(counting);
}

QTEST_MAIN(MenuBarTest)
#include "test_menu_bar.moc"
