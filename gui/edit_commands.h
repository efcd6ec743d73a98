#pragma once

#include <optional>

#include <QStringView>

class QWidget;

namespace velmora::gui {

// The standard editing commands that menu items named "EditUndo", "EditCut",
// "EditCopy", "EditPaste" and "EditClear" carry out on the focused text field
// with no code of the program behind them.
enum class EditCommand { Undo, Cut, Copy, Paste, Clear };

// The command that a menu item of this name carries, if any.
std::optional<EditCommand> EditCommandNamed(QStringView itemName);

// Whether `command` would change or copy something in `target` (a single- or
// multi-line text field; anything else, or null, cannot be edited).
bool CanPerform(EditCommand command, const QWidget* target);

// Carries `command` out on `target`; does nothing where CanPerform is false.
void Perform(EditCommand command, QWidget* target);

}  // namespace velmora::gui
