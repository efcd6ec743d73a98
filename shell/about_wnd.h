#pragma once

#include <chrono>

#include <QMainWindow>

class QLabel;
class QTimer;

namespace velmora {

namespace gui {
class Canvas;
}

// The About window, which is also the splash window: the chart and title
// pictures and the rights notice on white. It opens at start-up; a mouse
// press, a key (not a modifier alone, nor a key with Alt or Meta), or its
// timer (once, 4 s after it was built) hides it and brings the main window
// to the front. The About command shows it again.
class AboutWnd : public QMainWindow {
  Q_OBJECT

 public:
  static constexpr std::chrono::milliseconds kSplashPeriod{4000};

  // The one About window: created, built and shown when there is none.
  static AboutWnd* instance();

  // The period of the timer of windows built from now on. Tests shorten it;
  // the program keeps kSplashPeriod.
  static void setSplashPeriod(std::chrono::milliseconds period);

  // Visible, in front and active.
  void Show();
  // Invisible; the window keeps its controls and its timer.
  void Hide();

  // The controls, by name.
  gui::Canvas* Graph() const { return chartPicture_; }
  gui::Canvas* Canvas2() const { return titlePicture_; }
  QLabel* StaticText2() const { return rightsNotice_; }
  QTimer* Timer1() const { return splashTimer_; }

  // Handlers.
  bool Event_MouseDown(int x, int y);
  bool Event_KeyDown(const QString& key);
  void Timer1_Action();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  AboutWnd();

  void Layout();
  void createControls();
  static void dismiss();

  QWidget* content_ = nullptr;
  gui::Canvas* chartPicture_ = nullptr;
  gui::Canvas* titlePicture_ = nullptr;
  QLabel* rightsNotice_ = nullptr;
  QTimer* splashTimer_ = nullptr;
};

}  // namespace velmora
