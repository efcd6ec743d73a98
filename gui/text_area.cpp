#include "gui/text_area.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

namespace velmora::gui {

QString normalizedLineBreaks(QString text) {
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text;
}

// While undo recording is off the document keeps no history and frees the
// text the change removes (while it is on, it keeps every removed text for
// the history, even after the history is cleared); turning it off drops the
// history so far.
void TextArea::resetText(const QString& text, FormatFrom format) {
  QTextDocument* document = edit_->document();
  document->setUndoRedoEnabled(false);
  QTextCursor c = edit_->textCursor();
  c.beginEditBlock();
  c.select(QTextCursor::Document);
  // Text inserted over a selection takes the format at the selection's end;
  // once the old text is gone, the format left at the start.
  if (format == FormatFrom::OldStart) c.removeSelectedText();
  c.insertText(normalizedLineBreaks(text));
  c.movePosition(QTextCursor::Start);
  c.endEditBlock();
  edit_->setTextCursor(c);
  document->setUndoRedoEnabled(true);
}

}  // namespace velmora::gui
