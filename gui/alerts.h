#pragma once

#include <QString>

namespace velmora::gui {

// The modal message box and the system beep, behind one seam: a test
// installs its own sink to record them instead of blocking on a box or
// sounding a beep nobody can observe.
class AlertSink {
 public:
  virtual ~AlertSink() = default;
  virtual void msgBox(const QString& message) = 0;
  virtual void beep() = 0;
};

// Shows `message` in a modal box with one button; returns once it is closed.
void MsgBox(const QString& message);
// Sounds the system's alert; returns at once.
void Beep();

// Routes MsgBox and Beep to `sink` (not owned); nullptr restores the system's.
void SetAlertSink(AlertSink* sink);

}  // namespace velmora::gui
