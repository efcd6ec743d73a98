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
