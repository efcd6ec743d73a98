#pragma once

#include <cstdint>
#include <optional>

#include <QString>
#include <QTextCursor>

class QTextEdit;

namespace velmora::gui {

// A multi-line text field as the windows use it: its text, an insertion point
// and insertion at that point. Positions count Unicode characters (code
// points) of the text as read back, in which every line break is one "\n"; a
// Qt text document counts UTF-16 units, so positions are mapped both ways.
class TextArea {
 public:
  explicit TextArea(QTextEdit* edit) : edit_(edit) {}

  // The whole text; line breaks read back as "\n", whatever was inserted.
  QString text() const;
  // Replaces the whole text; the insertion point goes to its start, so the
  // beginning of the new text is in view.
  void setText(const QString& text);
  // Puts the insertion point before the character at `position`; a position
  // past the end puts it at the end, a negative one at the start.
  void setSelectionStart(std::int64_t position);
  // Inserts `piece` at the insertion point, replacing any selection, and
  // leaves the insertion point directly after it. CR LF, CR and LF all
  // become one line break.
  void setSelectedText(const QString& piece);

  // Whether changes are recorded for undo. Turning it off drops the history
  // so far; while it is off, the document also frees the text that changes
  // remove (while it is on, it keeps every removed text for the history,
  // even after the history is cleared).
  void setUndoRecording(bool on);
  // Replaces the whole text as a fresh start, like setText, but as a change
  // that cannot be undone and that drops the history so far.
  void resetText(const QString& text);

  // Groups a run of changes into one edit: the document is laid out and
  // repainted once, when the batch ends, and one undo step undoes it all.
  class Batch {
   public:
    explicit Batch(TextArea& area);
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    TextArea& area_;
  };

 private:
  QTextCursor cursor() const;
  void commit(const QTextCursor& cursor);

  QTextEdit* edit_;
  std::optional<QTextCursor> batchCursor_;
};

// Turns CR LF and lone CR into LF.
QString normalizedLineBreaks(QString text);

// The UTF-16 index in `text` of the character at code-point `position`,
// clamped to the text.
qsizetype utf16Index(const QString& text, std::int64_t position);

}  // namespace velmora::gui
