/*
 * Application-wide helpers over Qt: ending the event loop, formatting the current date and time
 * through a replaceable clock, and making interface and monospace fonts at pixel sizes.
 */
#include "gui/application_control.h"

#include <utility>

#include <QCoreApplication>
#include <QDateTime>
#include <QFontDatabase>
#include <QLocale>

namespace velmora::gui {

void Quit(int exitCode) {
  QCoreApplication::exit(exitCode);
}

namespace {

Clock& installedClock() {
  static Clock clock;
  return clock;
}

}  // namespace

LocalDateTime DateTimeTexts(const QDateTime& moment, const QLocale& locale) {
  return {locale.toString(moment.date(), QLocale::ShortFormat),
          locale.toString(moment.time(), QLocale::LongFormat)};
}

LocalDateTime Now() {
  // An empty installed Clock falls back to the system time; either way the moment is read once, so
  // date and time come from the same instant.
  return DateTimeTexts(installedClock() ? installedClock()() : QDateTime::currentDateTime(),
                       QLocale::system());
}

void SetClock(Clock clock) {
  installedClock() = std::move(clock);
}

QFont SystemFont(int size) {
  QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  font.setPixelSize(size);
  return font;
}

QFont CourierFont(int size) {
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  // Qt takes the first family here that the platform has; the system fixed font's own family is
  // the last resort.
  font.setFamilies({QStringLiteral("Courier"), QStringLiteral("Courier New"),
                    QStringLiteral("Nimbus Mono PS"), QStringLiteral("Liberation Mono"), font.family()});
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  font.setPixelSize(size);
  return font;
}

}  // namespace velmora::gui
