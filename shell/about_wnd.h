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
  gui::Canvas* Graph() const { return Graph_; }
  gui::Canvas* Canvas2() const { return Canvas2_; }
  QLabel* StaticText2() const { return StaticText2_; }
  QTimer* Timer1() const { return Timer1_; }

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
  void _CreateControls0();
  void createGraph();
  void createCanvas2();
  void createStaticText2();
  void createTimer1();
  static void dismiss();

  QWidget* content_ = nullptr;
  gui::Canvas* Graph_ = nullptr;
  gui::Canvas* Canvas2_ = nullptr;
  QLabel* StaticText2_ = nullptr;
  QTimer* Timer1_ = nullptr;
};

}  // namespace velmora
