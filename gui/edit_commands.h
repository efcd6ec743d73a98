#pragma once

#include <memory>

#include <QObject>
#include <QPointer>

class QAction;
class QWidget;

namespace velmora::gui {

// The standard editing items (Undo, Cut, Copy, Paste, Clear) acting on the
// text field that has the focus, with no code of the program behind them:
// each item's action is connected to the focused field's own slot, and
// enabled while that slot can change or copy something in the field.
class EditCommands : public QObject {
  Q_OBJECT

 public:
  enum Command { Undo, Cut, Copy, Paste, Clear, kCommandCount };

  EditCommands();
  ~EditCommands() override;

  // The action of the item that carries `command`.
  void bind(Command command, QAction* action);

  // Enables each bound action while its command can act on the focused field.
  void updateEnabled();

 signals:
  // The focused field's text, selection or undo history changed.
  void fieldChanged();

 private:
  void follow(QWidget* field);

  QPointer<QAction> actions_[kCommandCount];
  QPointer<QWidget> field_;
  // Owns the connections to the focused field, dropped when the focus moves.
  std::unique_ptr<QObject> fieldConnections_;
};

}  // namespace velmora::gui
