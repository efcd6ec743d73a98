#pragma once

#include <QWidget>

#include "gui/picture.h"

namespace velmora::gui {

// A rectangle that shows a backdrop picture at its top left corner, at the
// picture's own logical size, and reports mouse presses. Where there is no
// picture it is transparent: the window shows through.
class Canvas : public QWidget {
  Q_OBJECT

 public:
  explicit Canvas(QWidget* parent = nullptr);

  Picture backdrop() const { return backdrop_; }
  void setBackdrop(Picture picture);

 signals:
  // A mouse button went down at (x, y), in the canvas's own coordinates.
  void mouseDown(int x, int y);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  Picture backdrop_;
};

}  // namespace velmora::gui
