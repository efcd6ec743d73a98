#pragma once

#include <QObject>

namespace velmora::gui {

class MenuBar;

// The framework's application object: the program derives its application
// class from it, creates one instance at start-up and registers it. It holds
// the application's menu bar.
class Application : public QObject {
  Q_OBJECT

 public:
  Application();
  ~Application() override;

  // The application's menu bar (not owned: it lives as long as the process).
  // Every main window shows it.
  MenuBar* menuBar() const { return menuBar_; }
  void setMenuBar(MenuBar* bar);

  // The registered application object, or null before registration.
  static Application* registered();
  static void registerApplication(Application* application);

 private:
  MenuBar* menuBar_ = nullptr;
};

}  // namespace velmora::gui
