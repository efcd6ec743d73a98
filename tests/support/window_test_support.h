#pragma once

#include <memory>

#include <QApplication>
#include <QCursor>
#include <QScreen>
#include <QStringList>
#include <QTest>

#include "gui/alerts.h"
#include "gui/picture_files.h"
#include "mainwindow/control_wnd.h"

// Records message boxes and beeps instead of showing or sounding them, with
// the widget that had the focus when each came.
class AlertRecorder : public velmora::gui::AlertSink {
 public:
  AlertRecorder() { velmora::gui::SetAlertSink(this); }
  ~AlertRecorder() override { velmora::gui::SetAlertSink(nullptr); }

  void msgBox(const QString& message) override { events << QStringLiteral("message: ") + message; }
  void beep() override { events << QStringLiteral("beep"); }

  QStringList events;
};

// A new main window, shown and active, with the pointer resting on its title
// picture (away from the output area).
inline std::unique_ptr<velmora::ControlWnd> openWindow() {
  // The pointer starts away from where the window appears, so that showing it
  // enters none of its controls.
  QCursor::setPos(QGuiApplication::primaryScreen()->geometry().bottomRight());
  QApplication::processEvents();
  auto window = std::make_unique<velmora::ControlWnd>();
  window->show();
  window->activateWindow();
  if (!QTest::qWaitForWindowActive(window.get())) qWarning("main window did not become active");
  QTest::mouseMove(window->Canvas1(), QPoint(5, 5));
  return window;
}
