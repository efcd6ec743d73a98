/*
 * A line edit that caps what is typed, can accept only digits, and sounds the alert when a key is
 * refused. Every way of pasting ends in insertTrimmed: the paste shortcut, the context menu's
 * Paste, the middle button and a drop from elsewhere. For pastes, only digits-only fields check
 * the typing limit. Typing is checked in keyPressEvent before QLineEdit sees the key.
 */
#include "gui/input_field.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QRegularExpressionValidator>

#include "gui/alerts.h"

namespace velmora::gui {
namespace {

// A key that types a character rather than commanding the field.
bool typesText(const QKeyEvent& event) {
  // Shift is not among the excluded modifiers, so capital letters and shifted symbols count as
  // typing.
  const QString text = event.text();
  return !text.isEmpty() && text.at(0).isPrint() &&
         (event.modifiers() & (Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier)) == 0;
}

}  // namespace

// Only a digits-only field gets a maximum length and a validator; a limit of 3 gives the pattern
// "[0-9]{0,3}". Any other field is limited only by keyPressEvent.
InputField::InputField(int typedLimit, bool digitsOnly, QWidget* parent)
    : QLineEdit(parent), typedLimit_(typedLimit) {
  if (digitsOnly) {
    setMaxLength(typedLimit);
    setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(typedLimit)), this));
  }
}

bool InputField::exceedsLimit(const QString& typed) const {
  // Counts the text as it would be after replacing the selection: with "1234", "23" selected and
  // "5" typed, the result is 4 - 2 + 1 = 3, which a limit of 3 allows.
  return text().size() - selectedText().size() + typed.size() > typedLimit_;
}

void InputField::keyPressEvent(QKeyEvent* event) {
  // The shortcut is taken before QLineEdit can paste untrimmed; a read-only field swallows it
  // without any effect.
  if (event->matches(QKeySequence::Paste)) {
    if (!isReadOnly()) pasteTrimmed();
    event->accept();
    return;
  }
  if (!typesText(*event)) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  // Refused before QLineEdit handles it, so the character never reaches the text.
  if (exceedsLimit(event->text())) {
    Beep();
    event->accept();
    return;
  }
  const QString before = text();
  // When a selection is replaced, unchanged text is not a refusal: for example, typing "5" over a
  // selected "5".
  const bool replacing = hasSelectedText();
  QLineEdit::keyPressEvent(event);
  if (!replacing && text() == before) Beep();  // the digits-only check refused it
}

void InputField::pasteTrimmed() {
  insertTrimmed(QGuiApplication::clipboard()->text(QClipboard::Clipboard));
}

void InputField::insertTrimmed(const QString& pasted) {
  const QString trimmed = pasted.trimmed();
  // With a selection, an empty paste still goes through so that insert deletes the selection.
  if (trimmed.isEmpty() && !hasSelectedText()) return;
  // A digits-only field would keep only the characters that fit.
  if (validator() != nullptr && exceedsLimit(trimmed)) {
    Beep();
    return;
  }
  const QString before = text();
  insert(trimmed);
  // insert leaves the text as it was when the validator rejects the result, for example "9.9" in a
  // digits-only field.
  if (text() == before && !trimmed.isEmpty()) Beep();
}

// The middle button pastes the selection of other programs (X11), trimmed
// like any other paste.
void InputField::mouseReleaseEvent(QMouseEvent* event) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (event->button() == Qt::MiddleButton && clipboard->supportsSelection() && !isReadOnly()) {
    // Dropping the selection first makes the insert land at the click instead of replacing the
    // selected text.
    deselect();
    setCursorPosition(cursorPositionAt(event->position().toPoint()));
    insertTrimmed(clipboard->text(QClipboard::Selection));
    event->accept();
    return;
  }
  QLineEdit::mouseReleaseEvent(event);
}

void InputField::dropEvent(QDropEvent* event) {
  // A move of text within the field is the field's own.
  if (isReadOnly() || !event->mimeData()->hasText() || event->source() == this) {
    QLineEdit::dropEvent(event);
    return;
  }
  deselect();
  setCursorPosition(cursorPositionAt(event->position().toPoint()));
  insertTrimmed(event->mimeData()->text());
  event->acceptProposedAction();
  setFocus(Qt::MouseFocusReason);
}

// The menu's Paste pastes trimmed too.
void InputField::contextMenuEvent(QContextMenuEvent* event) {
  // popup does not block, so the menu deletes itself once closed.
  QMenu* menu = createStandardContextMenu();
  menu->setAttribute(Qt::WA_DeleteOnClose);
  if (auto* paste = menu->findChild<QAction*>(QStringLiteral("edit-paste"))) {
    // Removes the action's existing connections to this field, so pasteTrimmed is the only paste
    // that runs.
    paste->disconnect(this);
    connect(paste, &QAction::triggered, this, &InputField::pasteTrimmed);
  }
  menu->popup(event->globalPos());
}

}  // namespace velmora::gui
