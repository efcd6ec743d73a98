#pragma once

#include <span>
#include <string_view>

#include <QColor>
#include <QRect>
#include <QSize>

#include <QWidget>

#include "gui/picture.h"
#include "gui/runtime.h"

class QMainWindow;

namespace velmora::gui {

// The kinds of control a window is built from.
enum class ControlKind {
  Label,        // one line of static text on white, never selected or focused
  InputField,   // a single-line input field of at most maxLength typed characters
  OutputArea,   // the editable, scrolling multi-line text area
  Overlay,      // read-only, disabled text laid over another control
  HiddenText,   // an invisible single-line carrier of a text
  Button,       // a push button, marked as default, taking no focus
  Picture,      // a canvas showing a backdrop picture
  HiddenTable,  // an invisible, disabled multi-line carrier of a table
};

// One control of a window: the settings that the window's builder applies.
// Settings a row leaves out keep the kind's defaults.
struct ControlSettings {
  const char* name = nullptr;  // the control's objectName, by which it is reached
  ControlKind kind = ControlKind::Label;
  QRect geometry = {};  // in the window's content area, also for a control inside another
  int fontSize = 0;     // layout points (see SystemFont); Courier for the text areas and tables
  QColor textColour = Qt::black;
  Qt::Alignment alignment = Qt::AlignLeft;
  std::string_view text = {};  // initial content, or a button's caption
  int maxLength = 0;           // characters an input field takes by typing
  bool digitsOnly = false;     // an input field masked to digits
  const char* accessibleName = nullptr;
  Picture (*backdrop)() = nullptr;  // a picture's backdrop, loaded as the control is built
  const char* inside = nullptr;     // the control this one is placed in, if not the content area
  bool pressesGoToWindow = false;   // a picture that leaves mouse presses to its window
};

// Builds the controls of `table` in order, in `content`, each named after its
// row; later controls lie above earlier ones. A control placed inside another
// must come after it.
void BuildControls(QWidget* content, std::span<const ControlSettings> table);

// The control named `name` in `content`, at any depth. Throws
// NilObjectException when there is none, IllegalCastException when it is not
// a `Control`.
QWidget* FindControl(const QWidget* content, const char* name);
template <typename Control>
Control* FindControl(const QWidget* content, const char* name) {
  auto* control = qobject_cast<Control*>(FindControl(content, name));
  if (control == nullptr)
    throw IllegalCastException(std::string("the control named ") + name + " is of another kind");
  return control;
}

// A white field with black text, in every colour group.
void PaintAsField(QWidget* widget);

// Makes a white content area of `size`, named "content", the window's
// central widget and paints the window white too; the window then takes the
// size of its content (and of a menu bar) and cannot be resized.
QWidget* SetFixedContent(QMainWindow* window, QSize size);

}  // namespace velmora::gui
