#include "menu_bar.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "edit_commands.h"
#include "menu_handlers.h"

namespace velmora::gui {
namespace {

// Puts the menu bar into each main window as the window is about to appear.
class MainWindowWatcher : public QObject {
 public:
  explicit MainWindowWatcher(MenuBar& bar) : bar_(bar) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) {
      auto* window = qobject_cast<QMainWindow*>(watched);
      if (window != nullptr && window->isWindow()) {
        bar_.showIn(window->menuBar());
        // Take the bar's height into the window's size before it is shown.
        if (window->layout() != nullptr) window->layout()->activate();
      }
    }
    return false;
  }

 private:
  MenuBar& bar_;
};

}  // namespace

MenuBar::MenuBar() : context_(std::make_unique<QObject>()) {
  QObject::connect(qApp, &QApplication::focusChanged, context_.get(), [this](QWidget*, QWidget* now) {
    watchFocusedField(now);
    updateEnabled();
  });
  QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, context_.get(),
                   [this] { updateEnabled(); });
}

MenuBar::~MenuBar() = default;

void MenuBar::showIn(QMenuBar* bar) {
  if (bars_.contains(bar)) return;
  for (int i = 0; i < count(); ++i) bar->addAction(item(i)->action());
  bars_.append(bar);
  updateEnabled();
}

void MenuBar::showInEveryMainWindow() {
  if (windowWatcher_) return;
  windowWatcher_ = std::make_unique<MainWindowWatcher>(*this);
  qApp->installEventFilter(windowWatcher_.get());
}

void MenuBar::attachChild(MenuItem& child) {
  QMenu* menu = child.ensureMenu();
  QObject::connect(menu, &QMenu::aboutToShow, context_.get(), [this] { updateEnabled(); });
  for (const QPointer<QMenuBar>& bar : std::as_const(bars_)) {
    if (bar) bar->addAction(child.action());
  }
}

void MenuBar::updateEnabled() {
  QWidget* focused = QApplication::focusWidget();
  for (int i = 0; i < count(); ++i) updateEntry(*item(i), focused);
  RaiseEnableMenuItems(QApplication::activeWindow());
}

void MenuBar::updateEntry(MenuItem& entry, QWidget* focused) {
  for (int i = 0; i < entry.count(); ++i) updateEntry(*entry.item(i), focused);
  if (!entry.autoEnable()) return;
  if (dynamic_cast<QuitMenuItem*>(&entry) != nullptr || entry.count() > 0) {
    entry.setEnabled(true);
  } else if (const auto command = EditCommandNamed(entry.name())) {
    entry.setEnabled(CanPerform(*command, focused));
  } else {
    entry.setEnabled(false);
  }
}

// Follows the focused text field, so that Undo, Cut, Copy and Clear change as
// its text and selection change.
void MenuBar::watchFocusedField(QWidget* field) {
  fieldContext_ = std::make_unique<QObject>();
  const auto update = [this] { updateEnabled(); };
  if (auto* line = qobject_cast<QLineEdit*>(field)) {
    QObject::connect(line, &QLineEdit::textChanged, fieldContext_.get(), update);
    QObject::connect(line, &QLineEdit::selectionChanged, fieldContext_.get(), update);
  } else if (auto* area = qobject_cast<QTextEdit*>(field)) {
    QObject::connect(area, &QTextEdit::undoAvailable, fieldContext_.get(), update);
    QObject::connect(area, &QTextEdit::copyAvailable, fieldContext_.get(), update);
  } else if (auto* plain = qobject_cast<QPlainTextEdit*>(field)) {
    QObject::connect(plain, &QPlainTextEdit::undoAvailable, fieldContext_.get(), update);
    QObject::connect(plain, &QPlainTextEdit::copyAvailable, fieldContext_.get(), update);
  }
}

}  // namespace velmora::gui
