#pragma once

#include <QSvgRenderer>
#include <QWidget>
#include <vector>

#include "analysis/study/study_result.h"
#include "report/study_plot.h"

namespace velmora::studyoutput {

// The scree plot of a study: the very drawing the exported SVG holds,
// rendered on every paint at the widget's size and pixel ratio (so it stays
// sharp on a scaled screen), its aspect kept. Under the mouse a tooltip
// gives the panel, the position and each series' value there.
class ScreeView : public QWidget {
  Q_OBJECT

 public:
  explicit ScreeView(QWidget* parent = nullptr);

  // `source` is what the caption says the data came from ("'bfi.sav'").
  void showStudy(const analysis::StudyResult& study, const QString& source);
  void clear();

  QSize sizeHint() const override;
  bool hasHeightForWidth() const override;
  int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  // Where the document is drawn in the widget: as large as fits, centred.
  QRectF drawnRect() const;
  // The tooltip for a point of the widget; empty off every plot.
  QString valuesAt(QPointF point) const;

  QSvgRenderer renderer_;
  std::vector<report::LaidOutPanel> panels_;
};

}  // namespace velmora::studyoutput
