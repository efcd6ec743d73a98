#pragma once

#include <QDir>
#include <QIcon>

namespace velmora {

// The name of the application icon in the desktop's icon theme, which is
// also the name of the desktop entry.
inline constexpr char kApplicationIconName[] = "org.velmora.velmora";

// The application icon in every size found for the executable in
// `executableDir`: the icon files beside it (the build tree), else those of
// the icon theme under its installation prefix (../share/icons/hicolor),
// else the desktop theme's icon of that name.
QIcon ApplicationIcon(const QDir& executableDir);

}  // namespace velmora
