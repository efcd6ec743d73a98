#pragma once

#include <functional>

#include <QDateTime>
#include <QFont>
#include <QLocale>
#include <QString>

namespace velmora::gui {

// Ends the application's event loop; the loop returns `exitCode`.
void Quit(int exitCode);

// A date and time in a locale's short date form and long time form.
struct LocalDateTime {
  QString shortDate;
  QString longTime;
};
LocalDateTime DateTimeTexts(const QDateTime& moment, const QLocale& locale);

// The current local date and time, read at one instant, in the system
// locale's forms.
LocalDateTime Now();

// What Now reads the time from: a test hands in a fixed clock; an empty
// function restores the system's.
using Clock = std::function<QDateTime()>;
void SetClock(Clock clock);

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
