#pragma once

#include <QString>
#include <QStringList>

#include "gui/picture.h"

namespace velmora::gui {

// Looks a picture up by file name in the picture directories and loads it.
// Where the screens have a device pixel ratio above 1 and an "@2x" version of
// the file exists ("MainTitle@2x.png" beside "MainTitle.png"), that one is
// loaded, with a device pixel ratio of 2, so that it shows at the same
// logical size in finer detail. Null when no directory holds the file or it
// cannot be read.
Picture LoadPicture(const QString& fileName);

// Where pictures are looked for, in order: the executable's directory, then
// "../share/velmora" beside it (the installed layout), then "../Resources"
// (a macOS application bundle).
QStringList PictureDirectories();

// Replaces the directories searched (tests point this at their own
// directory); an empty list restores the default ones.
void SetPictureDirectories(const QStringList& directories);

}  // namespace velmora::gui
