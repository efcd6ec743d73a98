#pragma once

#include <QLineEdit>

namespace velmora::gui {

// A single-line field for a count that the program reads only when asked.
// Typing stops at `typedLimit` characters and, with `digitsOnly`, at any
// character that is not a digit; a refused key sounds the alert, so that
// "9.9" cannot quietly become "99". A paste (by key, menu, middle button or
// drop) loses the white space around it, as a spreadsheet cell brings, and is
// otherwise taken whole, also beyond the typing limit, so that a reader sees
// what was pasted and refuses it; a digits-only field refuses, with the
// alert, a paste it cannot hold.
class InputField : public QLineEdit {
  Q_OBJECT

 public:
  InputField(int typedLimit, bool digitsOnly, QWidget* parent = nullptr);

  int typedLimit() const { return typedLimit_; }

 public slots:
  // Pastes the clipboard's text, trimmed, in place of the selection.
  void pasteTrimmed();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  // Puts `text`, trimmed, in place of the selection; the alert when the
  // field refuses it.
  void insertTrimmed(const QString& pasted);
  // Whether `typed` in place of the selection would exceed the typing limit.
  bool exceedsLimit(const QString& typed) const;

  int typedLimit_;
};

}  // namespace velmora::gui
