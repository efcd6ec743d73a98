#include "text_area.h"

#include <QTextDocument>
#include <QTextEdit>

namespace velmora::gui {

QString normalizedLineBreaks(QString text) {
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text;
}

qsizetype utf16Index(const QString& text, std::int64_t position) {
  if (position <= 0) return 0;
  qsizetype index = 0;
  for (std::int64_t n = 0; n < position && index < text.size(); ++n) {
    index += (text.at(index).isHighSurrogate() && index + 1 < text.size()) ? 2 : 1;
  }
  return index;
}

QString TextArea::text() const {
  return edit_->toPlainText();
}

void TextArea::setText(const QString& text) {
  QTextCursor c = cursor();
  c.select(QTextCursor::Document);
  c.insertText(normalizedLineBreaks(text));
  c.movePosition(QTextCursor::Start);
  commit(c);
}

void TextArea::setSelectionStart(std::int64_t position) {
  QTextCursor c = cursor();
  c.setPosition(static_cast<int>(utf16Index(text(), position)));
  commit(c);
}

void TextArea::setSelectedText(const QString& piece) {
  QTextCursor c = cursor();
  c.insertText(normalizedLineBreaks(piece));
  commit(c);
}

void TextArea::setUndoRecording(bool on) {
  edit_->document()->setUndoRedoEnabled(on);
}

void TextArea::resetText(const QString& text) {
  setUndoRecording(false);
  setText(text);
  setUndoRecording(true);
}

QTextCursor TextArea::cursor() const {
  return batchCursor_ ? *batchCursor_ : edit_->textCursor();
}

void TextArea::commit(const QTextCursor& cursor) {
  if (batchCursor_) {
    *batchCursor_ = cursor;
  } else {
    edit_->setTextCursor(cursor);
  }
}

TextArea::Batch::Batch(TextArea& area) : area_(area) {
  area_.batchCursor_ = area_.edit_->textCursor();
  area_.batchCursor_->beginEditBlock();
}

TextArea::Batch::~Batch() {
  QTextCursor c = *area_.batchCursor_;
  area_.batchCursor_.reset();
  c.endEditBlock();
  area_.edit_->setTextCursor(c);
}

}  // namespace velmora::gui
