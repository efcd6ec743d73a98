#include "edit_commands.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace velmora::gui {
namespace {

bool clipboardHasText() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  return data != nullptr && data->hasText();
}

// What each command could do in a single-line field.
bool canAct(EditCommands::Command command, const QLineEdit& field) {
  const bool editable = !field.isReadOnly();
  const bool copyable = field.hasSelectedText() && field.echoMode() == QLineEdit::Normal;
  switch (command) {
    case EditCommands::Undo:
      return editable && field.isUndoAvailable();
    case EditCommands::Cut:
      return editable && copyable;
    case EditCommands::Copy:
      return copyable;
    case EditCommands::Paste:
      return editable && clipboardHasText();
    case EditCommands::Clear:
      return editable && field.hasSelectedText();
    case EditCommands::kCommandCount:
      break;
  }
  return false;
}

// QTextEdit and QPlainTextEdit offer the same editing interface.
template <typename TextArea>
bool canActOnArea(EditCommands::Command command, const TextArea& area) {
  const bool editable = !area.isReadOnly();
  const bool selected = area.textCursor().hasSelection();
  switch (command) {
    case EditCommands::Undo:
      return editable && area.document()->isUndoAvailable();
    case EditCommands::Cut:
      return editable && selected;
    case EditCommands::Copy:
      return selected;
    case EditCommands::Paste:
      return area.canPaste();
    case EditCommands::Clear:
      return editable && selected;
    case EditCommands::kCommandCount:
      break;
  }
  return false;
}

bool canActOn(EditCommands::Command command, const QWidget* field) {
  if (const auto* line = qobject_cast<const QLineEdit*>(field)) return canAct(command, *line);
  if (const auto* area = qobject_cast<const QTextEdit*>(field)) return canActOnArea(command, *area);
  if (const auto* plain = qobject_cast<const QPlainTextEdit*>(field)) return canActOnArea(command, *plain);
  return false;
}

template <typename TextArea>
void removeSelection(TextArea* area) {
  QTextCursor cursor = area->textCursor();
  cursor.removeSelectedText();
  area->setTextCursor(cursor);
}

// Connects the actions to a multi-line field's slots, and its changes to
// `changed`.
template <typename TextArea>
void connectArea(QAction* const (&actions)[EditCommands::kCommandCount], TextArea* area, QObject* context,
                 EditCommands* changed) {
  QObject::connect(actions[EditCommands::Undo], &QAction::triggered, area, &TextArea::undo);
  QObject::connect(actions[EditCommands::Cut], &QAction::triggered, area, &TextArea::cut);
  QObject::connect(actions[EditCommands::Copy], &QAction::triggered, area, &TextArea::copy);
  QObject::connect(actions[EditCommands::Paste], &QAction::triggered, area, &TextArea::paste);
  QObject::connect(actions[EditCommands::Clear], &QAction::triggered, area,
                   [area] { removeSelection(area); });
  QObject::connect(area, &TextArea::undoAvailable, context, [changed] { emit changed->fieldChanged(); });
  QObject::connect(area, &TextArea::copyAvailable, context, [changed] { emit changed->fieldChanged(); });
}

}  // namespace

EditCommands::EditCommands() {
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { follow(now); });
}

EditCommands::~EditCommands() = default;

void EditCommands::bind(Command command, QAction* action) {
  if (actions_[command] == action) return;
  actions_[command] = action;
  follow(QApplication::focusWidget());
}

void EditCommands::updateEnabled() {
  for (int command = 0; command < kCommandCount; ++command) {
    if (actions_[command]) actions_[command]->setEnabled(canActOn(Command(command), field_));
  }
}

// Rewires the actions from the field that had the focus to `field`: its
// slots carry the commands out only where they can act, since a disabled
// action does not trigger (its shortcut included).
void EditCommands::follow(QWidget* field) {
  for (const QPointer<QAction>& action : actions_) {
    if (action && field_) action->disconnect(field_);
  }
  fieldConnections_ = std::make_unique<QObject>();
  field_ = field;
  QAction* const actions[kCommandCount] = {actions_[Undo], actions_[Cut], actions_[Copy], actions_[Paste],
                                           actions_[Clear]};
  for (QAction* action : actions) {
    if (action == nullptr) return;
  }
  QObject* context = fieldConnections_.get();
  const auto changed = [this] { emit fieldChanged(); };
  if (auto* line = qobject_cast<QLineEdit*>(field)) {
    connect(actions[Undo], &QAction::triggered, line, &QLineEdit::undo);
    connect(actions[Cut], &QAction::triggered, line, &QLineEdit::cut);
    connect(actions[Copy], &QAction::triggered, line, &QLineEdit::copy);
    connect(actions[Paste], &QAction::triggered, line, &QLineEdit::paste);
    connect(actions[Clear], &QAction::triggered, line, &QLineEdit::del);
    connect(line, &QLineEdit::textChanged, context, changed);
    connect(line, &QLineEdit::selectionChanged, context, changed);
  } else if (auto* area = qobject_cast<QTextEdit*>(field)) {
    connectArea(actions, area, context, this);
  } else if (auto* plain = qobject_cast<QPlainTextEdit*>(field)) {
    connectArea(actions, plain, context, this);
  }
}

}  // namespace velmora::gui
