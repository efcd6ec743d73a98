#include "gui/alerts.h"

#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

namespace velmora::gui {
namespace {

// Room beside the title for the icon and buttons that the window frame
// draws in the title bar, in pixels.
constexpr int kTitleBarButtonsRoom = 150;

// A box sized for a short message is narrower than its title bar needs, and
// the frame cuts the title; an empty row as wide as the title (set in bold,
// as title bars mostly are) and the frame's buttons keeps it whole.
void makeRoomForTitle(QMessageBox& box) {
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  if (grid == nullptr) return;
  QFont titleFont = box.font();
  titleFont.setBold(true);
  const int width = QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) + kTitleBarButtonsRoom;
  grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                grid->columnCount());
}

class SystemAlerts : public AlertSink {
 public:
  void msgBox(const QString& message) override {
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), message, QMessageBox::Ok,
                    QApplication::activeWindow());
    makeRoomForTitle(box);
    box.exec();
  }
  void beep() override { QApplication::beep(); }
};

AlertSink*& installedSink() {
  static AlertSink* installed = nullptr;
  return installed;
}

AlertSink& sink() {
  static SystemAlerts system;
  if (installedSink() != nullptr) return *installedSink();
  return system;
}

}  // namespace

void MsgBox(const QString& message) {
  sink().msgBox(message);
}
void Beep() {
  sink().beep();
}
void SetAlertSink(AlertSink* sink) {
  installedSink() = sink;
}

}  // namespace velmora::gui
