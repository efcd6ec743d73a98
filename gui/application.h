#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace velmora::gui {

class MenuBar;

// The framework's application object: the program derives its application
// class from it, creates one instance at start-up and registers it. It holds
// the application's version identity and its menu bar.
class Application : public QObject {
  Q_OBJECT

 public:
  struct VersionData {
    int majorVersion = 0;
    int minorVersion = 0;
    int bugVersion = 0;
    int nonReleaseVersion = 0;
    int stageCode = 0;  // 0 development, 1 alpha, 2 beta, 3 final
    QString shortVersion;
    QString packageInfo;
  };
  static constexpr int kFinalStage = 3;

  Application();
  ~Application() override;

  // Stores the version identity and passes it on to the Qt application
  // (its version, "major.minor.bug").
  void _x_SetVersionData(int majorVersion, int minorVersion, int bugVersion, int nonReleaseVersion,
                         int stageCode, const QString& shortVersion, const QString& packageInfo);
  const VersionData& versionData() const { return version_; }

  // The application's menu bar (not owned: it lives as long as the process).
  // Every main window shows it.
  MenuBar* menuBar() const { return menuBar_; }
  void setMenuBar(MenuBar* bar);

  // The registered application object, or null before registration.
  static Application* registered();
  static void registerApplication(Application* application);

  // Asks the event registry whether the class named `className` implements
  // the event `eventName`, itself or, when `includeInherited`, through a class
  // it derives from.
  static bool isEventImplemented(const QString& className, const QString& eventName, bool includeInherited);
  // Enters a class into the event registry with the events it implements.
  static void registerClassEvents(const QString& className, const QString& baseClassName,
                                  const QStringList& implementedEvents);

  // Qt 6 applications are always high-DPI aware (per monitor on Windows);
  // this records the application's declaration for those who ask.
  static void setSupportsHiDPI(bool supported);
  static bool supportsHiDPI();

 private:
  VersionData version_;
  MenuBar* menuBar_ = nullptr;
};

}  // namespace velmora::gui
