#pragma once

#include <QString>

class QTextEdit;

namespace velmora::gui {

// A multi-line text field whose whole text the window replaces: with a new
// report, with the help text, or with nothing when it is cleared.
class TextArea {
 public:
  explicit TextArea(QTextEdit* edit) : edit_(edit) {}

  // Where the new text takes its character format from when the old text
  // carries formats of its own (pasted rich text).
  enum class FormatFrom {
    OldEnd,    // the end of the old text, as text put in place of it all does
    OldStart,  // its start, as text written into the emptied field does
  };

  // Replaces the whole text as a fresh start, as a newly opened document
  // does: in one edit, laid out and painted once, that cannot be undone and
  // that drops the history so far, so memory does not grow with every
  // replacement. CR LF, CR and LF all become one line break. The insertion
  // point goes to the start, so the beginning of the new text is in view.
  void resetText(const QString& text, FormatFrom format = FormatFrom::OldEnd);

 private:
  QTextEdit* edit_;
};

// Turns CR LF and lone CR into LF.
QString normalizedLineBreaks(QString text);

}  // namespace velmora::gui
