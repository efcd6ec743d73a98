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

// Font sizes of the window layouts are in layout points, and a layout point
// is one logical pixel, the unit of the layouts' positions and sizes: a text
// of size 12 is 12 logical pixels high on every screen, so it fits the box
// laid out for it whatever the screen's logical DPI (at 96 DPI, 12 is the
// common 9-point interface size).

// The platform's default interface font ("System") at `size` layout points.
QFont SystemFont(int size);

// Courier at `size` layout points, or the nearest monospace face the
// platform has ("Courier New", a Courier metric clone, the system's fixed font).
QFont CourierFont(int size);

}  // namespace velmora::gui
