#include "gui/edit_commands.h"

#include <array>
#include <functional>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "gui/input_field.h"

namespace velmora::gui {
namespace {

using Actions = std::array<QAction*, EditCommands::kCommandCount>;

// What a field allows the editing commands to do at this moment.
struct FieldState {
  bool editable = false;
  bool undoAvailable = false;
  bool selected = false;
  bool copyable = false;  // selected text that may go to the clipboard
  bool pastable = false;
};

FieldState stateOf(const QLineEdit& line) {
  const QMimeData* clipboard = QGuiApplication::clipboard()->mimeData();
  const bool editable = !line.isReadOnly();
  return {editable, line.isUndoAvailable(), line.hasSelectedText(),
          line.hasSelectedText() && line.echoMode() == QLineEdit::Normal,
          editable && clipboard != nullptr && clipboard->hasText()};
}

// QTextEdit and QPlainTextEdit offer the same editing interface.
template <typename TextArea>
FieldState stateOfArea(const TextArea& area) {
  const bool selected = area.textCursor().hasSelection();
  return {!area.isReadOnly(), area.document()->isUndoAvailable(), selected, selected, area.canPaste()};
}

FieldState stateOf(const QWidget* field) {
  if (const auto* line = qobject_cast<const QLineEdit*>(field)) return stateOf(*line);
  if (const auto* area = qobject_cast<const QTextEdit*>(field)) return stateOfArea(*area);
  if (const auto* plain = qobject_cast<const QPlainTextEdit*>(field)) return stateOfArea(*plain);
  return {};  // anything else, or no field, cannot be edited
}

bool canAct(EditCommands::Command command, const FieldState& field) {
  switch (command) {
    case EditCommands::Undo:
      return field.editable && field.undoAvailable;
    case EditCommands::Cut:
      return field.editable && field.copyable;
    case EditCommands::Copy:
      return field.copyable;
    case EditCommands::Paste:
      return field.pastable;
    case EditCommands::Clear:
      return field.editable && field.selected;
    case EditCommands::kCommandCount:
      break;
  }
  return false;
}

template <typename TextArea>
void removeSelection(TextArea* area) {
  QTextCursor cursor = area->textCursor();
  cursor.removeSelectedText();
  area->setTextCursor(cursor);
}

// Connects the actions to the field's own slots; `clear` removes its
// selection.
template <typename Field, typename Paste, typename Clear>
void connectCommands(const Actions& actions, Field* field, Paste paste, Clear clear) {
  QObject::connect(actions[EditCommands::Undo], &QAction::triggered, field, &Field::undo);
  QObject::connect(actions[EditCommands::Cut], &QAction::triggered, field, &Field::cut);
  QObject::connect(actions[EditCommands::Copy], &QAction::triggered, field, &Field::copy);
  QObject::connect(actions[EditCommands::Paste], &QAction::triggered, field, paste);
  QObject::connect(actions[EditCommands::Clear], &QAction::triggered, field, clear);
}

// As above for a multi-line field, whose changes go to `changed`.
template <typename TextArea>
void connectArea(const Actions& actions, TextArea* area, QObject* context,
                 const std::function<void()>& changed) {
  connectCommands(actions, area, &TextArea::paste, [area] { removeSelection(area); });
  QObject::connect(area, &TextArea::undoAvailable, context, changed);
  QObject::connect(area, &TextArea::copyAvailable, context, changed);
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
  const FieldState state = stateOf(field_);
  for (int command = 0; command < kCommandCount; ++command) {
    if (actions_[command]) actions_[command]->setEnabled(canAct(Command(command), state));
  }
}

// Rewires the actions from the field that had the focus to `field`. A field's
// slots would act where the command cannot (QLineEdit::del ignores read-only),
// but a disabled action does not trigger, by its menu or its shortcut.
void EditCommands::follow(QWidget* field) {
  for (const QPointer<QAction>& action : actions_) {
    if (action && field_) action->disconnect(field_);
  }
  fieldConnections_ = std::make_unique<QObject>();
  field_ = field;
  Actions actions;
  for (int command = 0; command < kCommandCount; ++command) {
    actions[command] = actions_[command];
    if (actions[command] == nullptr) return;  // not all bound yet
  }
  QObject* context = fieldConnections_.get();
  const std::function<void()> changed = [this] { emit fieldChanged(); };
  if (auto* line = qobject_cast<QLineEdit*>(field)) {
    // An input field pastes in its own way (trimmed).
    if (auto* input = qobject_cast<InputField*>(line)) {
      connectCommands(
          actions, line, [input] { input->pasteTrimmed(); }, &QLineEdit::del);
    } else {
      connectCommands(actions, line, &QLineEdit::paste, &QLineEdit::del);
    }
    connect(line, &QLineEdit::textChanged, context, changed);
    connect(line, &QLineEdit::selectionChanged, context, changed);
  } else if (auto* area = qobject_cast<QTextEdit*>(field)) {
    connectArea(actions, area, context, changed);
  } else if (auto* plain = qobject_cast<QPlainTextEdit*>(field)) {
    connectArea(actions, plain, context, changed);
  }
}

}  // namespace velmora::gui
