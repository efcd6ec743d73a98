/*
 * Finds a named picture file in an ordered list of directories and loads it as a shared image,
 * preferring an "@2x" sibling when the screen's device pixel ratio exceeds 1. The list is either a
 * replacement held in one static list or the default set built from the executable's location. The
 * search stops at the first directory holding the plain file, so a later directory is never tried,
 * and an "@2x" file alone is never found.
 */
#include "gui/picture_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>

namespace velmora::gui {
namespace {

QStringList& directoryOverride() {
  // cppcheck-suppress unassignedVariable ; set through the returned reference
  static QStringList directories;
  return directories;
}

QString highResolutionName(const QString& path) {
  const QFileInfo info(path);
  return info.dir().filePath(info.completeBaseName() + QStringLiteral("@2x.") + info.suffix());
}

Picture readPicture(const QString& path, qreal devicePixelRatio) {
  QImageReader reader(path);
  QImage image = reader.read();
  if (image.isNull()) return nullptr;
  image.setDevicePixelRatio(devicePixelRatio);
  return std::make_shared<const QImage>(std::move(image));
}

}  // namespace

QStringList PictureDirectories() {
  if (!directoryOverride().isEmpty()) return directoryOverride();
  const QDir executableDir(QCoreApplication::applicationDirPath());
  return {executableDir.path(), executableDir.filePath(QStringLiteral("../share/velmora")),
          executableDir.filePath(QStringLiteral("../Resources"))};
}

void SetPictureDirectories(const QStringList& directories) {
  directoryOverride() = directories;
}

Picture LoadPicture(const QString& fileName) {
  const bool highDpi = qApp && qApp->devicePixelRatio() > 1.0;
  for (const QString& directory : PictureDirectories()) {
    const QString path = QDir(directory).filePath(fileName);
    if (!QFileInfo::exists(path)) continue;
    const QString doublePath = highResolutionName(path);
    if (highDpi && QFileInfo::exists(doublePath)) {
      // An unreadable "@2x" file falls back to the plain one at ratio 1.
      if (Picture picture = readPicture(doublePath, 2.0)) return picture;
    }
    return readPicture(path, 1.0);
  }
  return nullptr;
}

}  // namespace velmora::gui
