#include "gui/application_control.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFontDatabase>
#include <QLocale>

namespace velmora::gui {

void Quit(int exitCode) {
  QCoreApplication::exit(exitCode);
}

LocalDateTime Now() {
  const QDateTime now = QDateTime::currentDateTime();
  const QLocale locale = QLocale::system();
  return {locale.toString(now.date(), QLocale::ShortFormat),
          locale.toString(now.time(), QLocale::LongFormat)};
}

QFont SystemFont(int size) {
  QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  font.setPixelSize(size);
  return font;
}

QFont CourierFont(int size) {
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setFamilies({QStringLiteral("Courier"), QStringLiteral("Courier New"),
                    QStringLiteral("Nimbus Mono PS"), QStringLiteral("Liberation Mono"), font.family()});
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  font.setPixelSize(size);
  return font;
}

}  // namespace velmora::gui
