#pragma once

#include "gui/picture.h"

namespace velmora::gui {

// The program's four pictures. Each is looked up by its file name on the
// first request and kept for the rest of the run; a lookup that finds
// nothing gives null and is repeated at the next request.
Picture MainTitle();    // "MainTitle.png": the main window's title banner
Picture quest1();       // "quest.png": the help picture, a question mark
Picture Parallel();     // "Parallel.png": the chart of the About window
Picture SplashTitle();  // "SplashTitle.png": the About window's title banner

}  // namespace velmora::gui
