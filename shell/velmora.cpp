/*
 * Finds the registered application object as a Velmora and, through it, the About entry inside the
 * Edit menu. Each returns null where nothing is there yet and throws where something is there but
 * of the wrong kind.
 */
#include "shell/velmora.h"

#include "gui/runtime.h"
#include "shell/menu.h"

namespace velmora {

Velmora* App() {
  gui::Application* registered = gui::Application::registered();
  if (registered == nullptr) return nullptr;
  auto* app = qobject_cast<Velmora*>(registered);
  // qobject_cast gives null for an object of another class, so null here means a registered object
  // that is not a Velmora.
  if (app == nullptr) throw gui::IllegalCastException("the application object is not a Velmora");
  return app;
}

gui::AppleMenuItem* AboutVelmora() {
  Velmora* app = App();
  if (app == nullptr) throw gui::NilObjectException("there is no application object");
  gui::MenuBar* bar = app->menuBar();
  if (bar == nullptr) throw gui::NilObjectException("the application has no menu bar");
  gui::MenuItem* edit = bar->child(Menu::kEditMenuName);
  gui::MenuItem* item = edit != nullptr ? edit->child(QStringLiteral("AboutVelmora")) : nullptr;
  // A menu bar without an Edit menu, or an Edit menu without this entry, gives null rather than an
  // exception.
  if (item == nullptr) return nullptr;
  auto* about = dynamic_cast<gui::AppleMenuItem*>(item);
  if (about == nullptr) throw gui::IllegalCastException("AboutVelmora is not an application-menu item");
  return about;
}

}  // namespace velmora
