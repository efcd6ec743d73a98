/*
 * Assembles the application icon from PNG files at four fixed sizes, each looked up beside the
 * executable and then under the installation prefix. If no size is found at all, the desktop
 * theme's icon of the same name is used instead.
 */
#include "shell/app_icon.h"

#include <QFileInfo>

namespace velmora {
namespace {

constexpr int kIconSizes[] = {16, 32, 48, 256};

QString iconFile(const QDir& executableDir, int size) {
  const QString name = QString::fromLatin1(kApplicationIconName);
  const QString candidates[] = {
      executableDir.filePath(QStringLiteral("velmora-%1.png").arg(size)),
      executableDir.filePath(QStringLiteral("../share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(name)),
  };
  // For each size the first existing candidate wins; an empty name means neither exists.
  for (const QString& candidate : candidates) {
    if (QFileInfo::exists(candidate)) return candidate;
  }
  return {};
}

}  // namespace

QIcon ApplicationIcon(const QDir& executableDir) {
  QIcon icon;
  for (int size : kIconSizes) {
    const QString file = iconFile(executableDir, size);
    if (!file.isEmpty()) icon.addFile(file, QSize(size, size));
  }
  // A null icon means no file was found for any size.
  return icon.isNull() ? QIcon::fromTheme(QString::fromLatin1(kApplicationIconName)) : icon;
}

}  // namespace velmora
