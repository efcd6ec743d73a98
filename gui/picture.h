#pragma once

#include <memory>

#include <QImage>

namespace velmora::gui {

// A picture shown by a canvas: shared, never changed once loaded, null when
// there is none. Its device pixel ratio tells how many image pixels make one
// logical pixel (2 for an "@2x" file).
using Picture = std::shared_ptr<const QImage>;

}  // namespace velmora::gui
