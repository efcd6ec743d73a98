#include "shell/startup.h"

#include <QApplication>

#include "gui/application.h"
#include "gui/menu_bar.h"
#include "gui/runtime.h"
#include "mainwindow/control_wnd.h"
#include "shell/about_wnd.h"
#include "shell/app_icon.h"
#include "shell/menu.h"
#include "shell/velmora.h"

namespace velmora::startup {
namespace {

const char* const kShortVersion = "Velmora";
const char* const kDisplayName = "Velmora Analysis";

// The main window's About command shows the About window; the application
// menu's About entry acts on the main window, which enables it when in front.
void ConnectMainWindow(ControlWnd& window) {
  QObject::connect(&window, &ControlWnd::aboutRequested, &window, [] { AboutWnd::instance()->Show(); });
  const gui::Application* app = gui::Application::registered();
  if (app == nullptr || app->menuBar() == nullptr) return;
  if (gui::MenuItem* about = AboutVelmora()) window.AddMenuHandlers(*about);
  QObject::connect(app->menuBar(), &gui::MenuBar::enablingMenuItems, &window,
                   [&window](QWidget* frontWindow) {
                     if (frontWindow == &window) window.Event_EnableMenuItems();
                   });
}

}  // namespace

int Main() {
  try {
    EarlyStartup();
    // The runtime has finished its own initialisation once it exists, so
    // late start-up follows at once.
    LateStartup();
  } catch (...) {
    return gui::HandleUnhandledException(std::current_exception());
  }
  return QApplication::exec();
}

// Qt 6 is high-DPI aware by itself (per monitor on Windows), the program has
// no document types and the application object binds no menu handlers, so
// early start-up only makes the application object.
void EarlyStartup() {
  NewAppInstance();
}

void NewAppInstance() {
  auto* app = new Velmora;
  app->setParent(QCoreApplication::instance());
  // The project's version, set once in CMake.
  QCoreApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION));
  QCoreApplication::setApplicationName(kShortVersion);
  QGuiApplication::setApplicationDisplayName(kDisplayName);
  // Both windows show the application icon; the desktop matches them to the
  // desktop entry of that name.
  QApplication::setWindowIcon(ApplicationIcon(QDir(QCoreApplication::applicationDirPath())));
  QGuiApplication::setDesktopFileName(QString::fromLatin1(kApplicationIconName));
  app->setMenuBar(Menu::instance());
  gui::Application::registerApplication(app);
}

// The About window is the first window; it shows as it is built. Its
// dismissal opens the main window, which is connected as it is built.
void LateStartup() {
  ControlWnd::setOnBuilt(ConnectMainWindow);
  AboutWnd::instance();
}

int Run(int argc, char** argv) {
  // cppcheck-suppress unreadVariable ; the runtime lives for the whole run
  gui::Runtime runtime(argc, argv);
  return Main();
}

}  // namespace velmora::startup
