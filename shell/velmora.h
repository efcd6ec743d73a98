#pragma once

#include "gui/application.h"
#include "gui/menu_item.h"

namespace velmora {

// The application class. It adds nothing to the framework's application: no
// fields, no event handlers, no menu handlers; the windows do the work.
class Velmora : public gui::Application {
  Q_OBJECT
};

// The registered application object; null before start-up has registered
// one. Throws IllegalCastException when it is not a Velmora.
Velmora* App();

// The About entry of the application's menu bar, inside the Edit menu.
// Throws NilObjectException without an application object or menu bar,
// IllegalCastException when the entry of that name is of another kind.
gui::AppleMenuItem* AboutVelmora();

}  // namespace velmora
