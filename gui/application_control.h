#pragma once

#include <QFont>
#include <QString>

namespace velmora::gui {

// Ends the application's event loop; the loop returns `exitCode`.
void Quit(int exitCode);

// The current local date and time, read at one instant, in the system
// locale's short date form and long time form.
struct LocalDateTime {
  QString shortDate;
  QString longTime;
};
LocalDateTime Now();

// The platform's default interface font ("System") at `pointSize` points.
QFont SystemFont(int pointSize);

// Courier at `pointSize` points, or the nearest monospace face the platform
// has ("Courier New", a Courier metric clone, the system's fixed font).
QFont CourierFont(int pointSize);

}  // namespace velmora::gui
