#include "edit_commands.h"

#include <QClipboard>
#include <QGuiApplication>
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

bool canPerformOn(EditCommand command, const QLineEdit& field) {
  const bool editable = !field.isReadOnly();
  switch (command) {
    case EditCommand::Undo:
      return editable && field.isUndoAvailable();
    case EditCommand::Cut:
      return editable && field.hasSelectedText() && field.echoMode() == QLineEdit::Normal;
    case EditCommand::Copy:
      return field.hasSelectedText() && field.echoMode() == QLineEdit::Normal;
    case EditCommand::Paste:
      return editable && clipboardHasText();
    case EditCommand::Clear:
      return editable && field.hasSelectedText();
  }
  return false;
}

void performOn(EditCommand command, QLineEdit& field) {
  switch (command) {
    case EditCommand::Undo:
      field.undo();
      break;
    case EditCommand::Cut:
      field.cut();
      break;
    case EditCommand::Copy:
      field.copy();
      break;
    case EditCommand::Paste:
      field.paste();
      break;
    case EditCommand::Clear:
      field.del();
      break;
  }
}

// QTextEdit and QPlainTextEdit offer the same editing interface.
template <typename TextArea>
bool canPerformOnArea(EditCommand command, const TextArea& area) {
  const bool editable = !area.isReadOnly();
  const bool selected = area.textCursor().hasSelection();
  switch (command) {
    case EditCommand::Undo:
      return editable && area.document()->isUndoAvailable();
    case EditCommand::Cut:
      return editable && selected;
    case EditCommand::Copy:
      return selected;
    case EditCommand::Paste:
      return area.canPaste();
    case EditCommand::Clear:
      return editable && selected;
  }
  return false;
}

template <typename TextArea>
void performOnArea(EditCommand command, TextArea& area) {
  switch (command) {
    case EditCommand::Undo:
      area.undo();
      break;
    case EditCommand::Cut:
      area.cut();
      break;
    case EditCommand::Copy:
      area.copy();
      break;
    case EditCommand::Paste:
      area.paste();
      break;
    case EditCommand::Clear: {
      QTextCursor cursor = area.textCursor();
      cursor.removeSelectedText();
      area.setTextCursor(cursor);
      break;
    }
  }
}

}  // namespace

std::optional<EditCommand> EditCommandNamed(QStringView itemName) {
  if (itemName == u"EditUndo") return EditCommand::Undo;
  if (itemName == u"EditCut") return EditCommand::Cut;
  if (itemName == u"EditCopy") return EditCommand::Copy;
  if (itemName == u"EditPaste") return EditCommand::Paste;
  if (itemName == u"EditClear") return EditCommand::Clear;
  return std::nullopt;
}

bool CanPerform(EditCommand command, const QWidget* target) {
  if (const auto* field = qobject_cast<const QLineEdit*>(target)) return canPerformOn(command, *field);
  if (const auto* area = qobject_cast<const QTextEdit*>(target)) return canPerformOnArea(command, *area);
  if (const auto* area = qobject_cast<const QPlainTextEdit*>(target)) return canPerformOnArea(command, *area);
  return false;
}

void Perform(EditCommand command, QWidget* target) {
  if (!CanPerform(command, target)) return;
  if (auto* field = qobject_cast<QLineEdit*>(target))
    performOn(command, *field);
  else if (auto* area = qobject_cast<QTextEdit*>(target))
    performOnArea(command, *area);
  else if (auto* area = qobject_cast<QPlainTextEdit*>(target))
    performOnArea(command, *area);
}

}  // namespace velmora::gui
