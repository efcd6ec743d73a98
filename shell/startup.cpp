#include "startup.h"

#include <QApplication>

#include "about_wnd.h"
#include "app_icon.h"
#include "application.h"
#include "application_services.h"
#include "menu.h"
#include "runtime.h"
#include "velmora.h"

namespace velmora::startup {
namespace {

// The project's version, set once in CMake.
constexpr int kMajorVersion = VELMORA_VERSION_MAJOR;
constexpr int kMinorVersion = VELMORA_VERSION_MINOR;
constexpr int kBugVersion = VELMORA_VERSION_PATCH;
constexpr int kNonReleaseVersion = 0;
const char* const kShortVersion = "Velmora";
const char* const kPackageInfo = "Velmora";
const char* const kDisplayName = "Velmora Analysis";

// What the windows ask of the application: the About command, and enabling a
// menu item by name.
void installApplicationServices() {
  gui::setShowAboutCommand([] { AboutWnd::instance()->Show(); });
  gui::setMenuItemEnabler([](std::string_view name, bool enabled) {
    if (gui::MenuItem* item =
            Menu::instance()->findItem(QString::fromUtf8(name.data(), qsizetype(name.size())))) {
      item->setEnabled(enabled);
    }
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

void EarlyStartup() {
  SetSupportsHiDPI(true);
  InitFileTypes();
  NewAppInstance();
  ApplicationAddMenuHandlers();
}

void SetSupportsHiDPI(bool supported) {
  gui::Application::setSupportsHiDPI(supported);
}

// The program has no document types.
void InitFileTypes() {}

void NewAppInstance() {
  auto* app = new Velmora;
  app->setParent(QCoreApplication::instance());
  app->_x_SetVersionData(kMajorVersion, kMinorVersion, kBugVersion, kNonReleaseVersion,
                         gui::Application::kFinalStage, kShortVersion, kPackageInfo);
  QCoreApplication::setApplicationName(kShortVersion);
  QGuiApplication::setApplicationDisplayName(kDisplayName);
  // Both windows show the application icon; the desktop matches them to the
  // desktop entry of that name.
  QApplication::setWindowIcon(ApplicationIcon(QDir(QCoreApplication::applicationDirPath())));
  QGuiApplication::setDesktopFileName(QString::fromLatin1(kApplicationIconName));
  app->setMenuBar(Menu::instance());
  gui::Application::registerApplication(app);
  installApplicationServices();
}

// The application binds no menu handlers of its own.
void ApplicationAddMenuHandlers() {}

void LateStartup() {
  MakeDefaultView();
}

void MakeDefaultView() {
  AboutWnd::instance();
}

int Run(int argc, char** argv) {
  // cppcheck-suppress unreadVariable ; the runtime lives for the whole run
  gui::Runtime runtime(argc, argv);
  return Main();
}

}  // namespace velmora::startup
