#include "alerts.h"

#include <QApplication>
#include <QMessageBox>

namespace velmora::gui {
namespace {

class SystemAlerts : public AlertSink {
 public:
  void msgBox(const QString& message) override {
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), message, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
  }
  void beep() override { QApplication::beep(); }
};

AlertSink*& installedSink() {
  static AlertSink* sink = nullptr;
  return sink;
}

AlertSink& sink() {
  static SystemAlerts system;
  return installedSink() ? *installedSink() : system;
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
