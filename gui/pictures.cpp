#include "gui/pictures.h"

#include "gui/picture_files.h"

namespace velmora::gui {
namespace {

// One picture's cache slot, empty until a lookup succeeds. Only the GUI
// thread uses it.
struct CachedPicture {
  Picture slot;

  Picture get(const char* fileName) {
    if (!slot) slot = LoadPicture(QString::fromLatin1(fileName));
    return slot;
  }
};

}  // namespace

Picture MainTitle() {
  static CachedPicture cache;
  return cache.get("MainTitle.png");
}

Picture quest1() {
  static CachedPicture cache;
  return cache.get("quest.png");
}

Picture Parallel() {
  static CachedPicture cache;
  return cache.get("Parallel.png");
}

Picture SplashTitle() {
  static CachedPicture cache;
  return cache.get("SplashTitle.png");
}

}  // namespace velmora::gui
