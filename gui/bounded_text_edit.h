#pragma once

#include <QTextEdit>

namespace velmora::gui {

// A multi-line text field that refuses pastes and drops it could not lay out
// promptly: Qt lays out a paragraph in time that grows with the square of its
// length (a line of 200,000 characters keeps the window busy for seconds), and
// the whole text in time that grows with its length. A paste that would leave
// a paragraph or the whole text over its limit is refused with a beep and a
// message naming the limits; the text stays as it was. Typing and all other
// editing are as in QTextEdit.
class BoundedTextEdit : public QTextEdit {
  Q_OBJECT

 public:
  static constexpr qsizetype kMaxCharacters = 500'000;
  static constexpr qsizetype kMaxLineCharacters = 10'000;

  using QTextEdit::QTextEdit;

 protected:
  void insertFromMimeData(const QMimeData* source) override;

 private:
  // Whether inserting `text` in place of the selection keeps within the limits.
  bool fits(const QString& text) const;
};

}  // namespace velmora::gui
