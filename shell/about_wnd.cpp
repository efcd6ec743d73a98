#include "shell/about_wnd.h"

#include <vector>

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

#include "gui/application_control.h"
#include "gui/canvas.h"
#include "gui/control_table.h"
#include "gui/pictures.h"
#include "mainwindow/control_wnd.h"
#include "mainwindow/window_texts.h"

namespace velmora {
namespace {

constexpr int kContentWidth = 249;
constexpr int kContentHeight = 200;
const QColor kNoticeGrey(0x55, 0x55, 0x55);

std::chrono::milliseconds& splashPeriod() {
  static std::chrono::milliseconds period = AboutWnd::kSplashPeriod;
  return period;
}

// The pictures and the rights notice, in creation order. A press on any of
// them goes to the window, which dismisses itself.
std::vector<gui::ControlSettings> controlTable() {
  using enum gui::ControlKind;
  return {
      {.name = "Graph",
       .kind = Picture,
       .geometry = {51, 42, 147, 115},
       .backdrop = gui::Parallel,
       .pressesGoToWindow = true},
      {.name = "Canvas2",
       .kind = Picture,
       .geometry = {0, -2, 244, 30},
       .backdrop = gui::SplashTitle,
       .pressesGoToWindow = true},
      {.name = "StaticText2",
       .kind = Label,
       .geometry = {20, 169, 209, 11},
       .fontSize = 7,
       .textColour = kNoticeGrey,
       .alignment = Qt::AlignHCenter,
       .text = kRightsNotice},
  };
}

// A modifier pressed alone begins a shortcut (Ctrl+Q) or a window command
// (Alt+F4), and a key held with Alt or Meta is such a command: none of them
// dismisses the window, so that the shortcut or command acts on the window
// it was aimed at.
bool dismisses(const QKeyEvent& event) {
  switch (event.key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
      return false;
    default:
      return !(event.modifiers() & (Qt::AltModifier | Qt::MetaModifier));
  }
}

}  // namespace

AboutWnd* AboutWnd::instance() {
  // A window closed by the platform deletes itself; the next request then
  // builds a new one.
  static QPointer<AboutWnd> window;
  if (!window) window = new AboutWnd;
  return window;
}

void AboutWnd::setSplashPeriod(std::chrono::milliseconds period) {
  splashPeriod() = period;
}

AboutWnd::AboutWnd() {
  Layout();
  createControls();
  show();
}

void AboutWnd::Layout() {
  setObjectName(QStringLiteral("AboutWnd"));
  // Closed by the platform, the window goes for good (the accessor builds a
  // new one); as the last visible window it ends the program, as any window
  // does by default.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QString());
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint);
  content_ = gui::SetFixedContent(this, QSize(kContentWidth, kContentHeight));
}

// The controls from the table, then the splash timer, whose count starts
// as the window is built.
void AboutWnd::createControls() {
  gui::BuildControls(content_, controlTable());
  chartPicture_ = gui::FindControl<gui::Canvas>(content_, "Graph");
  titlePicture_ = gui::FindControl<gui::Canvas>(content_, "Canvas2");
  rightsNotice_ = gui::FindControl<QLabel>(content_, "StaticText2");
  splashTimer_ = new QTimer(this);
  splashTimer_->setObjectName(QStringLiteral("Timer1"));
  splashTimer_->setInterval(splashPeriod());
  // A coarse timer may fire up to 5 % early; the splash stays its whole period.
  splashTimer_->setTimerType(Qt::PreciseTimer);
  splashTimer_->setSingleShot(true);
  splashTimer_->start();
  connect(splashTimer_, &QTimer::timeout, this, &AboutWnd::Timer1_Action);
}

void AboutWnd::Show() {
  show();
  raise();
  activateWindow();
}

void AboutWnd::Hide() {
  hide();
}

bool AboutWnd::Event_MouseDown(int, int) {
  dismiss();
  return false;
}

bool AboutWnd::Event_KeyDown(const QString&) {
  dismiss();
  return false;
}

void AboutWnd::Timer1_Action() {
  dismiss();
}

void AboutWnd::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (!Event_MouseDown(at.x(), at.y())) QMainWindow::mousePressEvent(event);
}

void AboutWnd::keyPressEvent(QKeyEvent* event) {
  if (!dismisses(*event) || !Event_KeyDown(event->text())) QMainWindow::keyPressEvent(event);
}

// Hides the About window and brings the main window, created on the first
// dismissal, to the front.
void AboutWnd::dismiss() {
  instance()->Hide();
  ControlWnd* main = ControlWnd::instance();
  main->show();
  main->raise();
  main->activateWindow();
}

}  // namespace velmora
