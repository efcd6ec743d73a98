/*
 * Draws a study's plot SVG with QSvgRenderer and answers mouse hovers with the values under the
 * pointer. showStudy loads the SVG and the layout from the same study and caption, so the layout's
 * frames match the drawing, and clear empties both. A paint draws the SVG into drawnRect. On a
 * mouse move the widget point is mapped back to document coordinates, then to a panel and a
 * position, and finally to tooltip text. The widget's height follows the SVG's viewBox aspect.
 */
#include "studyoutput/scree_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>
#include <cmath>

#include "report/text_format.h"

namespace velmora::studyoutput {
namespace {

// The width the plot asks for; its height follows from the drawing.
constexpr int kPreferredWidth = 640;

QString Text(const std::string& text) {
  return QString::fromStdString(text);
}

// The position under a column of the document, or 0 when the column lies
// more than half a step outside the drawn positions.
std::size_t PositionAt(const report::PanelFrame& frame, double column) {
  // A frame with no positions has nothing to hit, and returning here also avoids computing a step
  // from positions that do not exist.
  if (frame.positions == 0) return 0;
  // The step is the spacing between positions 1 and 2. With a single position the whole plot width
  // is used, so the half-step bounds cover it.
  const double step = frame.positions > 1 ? frame.x(2) - frame.x(1) : frame.plotRight - frame.plotLeft;
  const double offset = (column - frame.x(1)) / step;
  if (offset < -0.5 || offset > static_cast<double>(frame.positions) - 0.5) return 0;
  // For example, with 5 positions, x(1)=100 and step 50: column 170 gives offset 1.4, which rounds
  // to position 2. Column 80 gives -0.4, clamped to position 1. Column 330 gives 4.6, which is
  // past 4.5, so it returns 0.
  return static_cast<std::size_t>(std::lround(std::max(offset, 0.0))) + 1;
}

QString PanelValues(const report::LaidOutPanel& laidOut, std::size_t position) {
  QStringList lines{Text(laidOut.kind) + ", position " + QString::number(position)};
  for (const report::PlotSeries& series : laidOut.panel.series) {
    // A series may hold fewer values than there are positions; such a series is left out of the
    // tooltip there.
    if (position <= series.values.size())
      lines << Text(series.label + ": " + report::FixedText(series.values[position - 1], 4));
  }
  QStringList rules;
  for (const report::PlotRule& rule : laidOut.panel.rules) {
    // `retained` is a count, so a position is retained when it is at or below that count.
    if (static_cast<int>(position) <= rule.retained) rules << Text(rule.name);
  }
  if (!rules.isEmpty()) lines << "Retained by the " + rules.join(" and the ");
  return lines.join('\n');
}

}  // namespace

ScreeView::ScreeView(QWidget* parent) : QWidget(parent) {
  setMouseTracking(true);
  setAccessibleName(tr("Scree plot"));
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  setMinimumSize(160, 120);
}

void ScreeView::showStudy(const analysis::StudyResult& study, const QString& source) {
  const std::string origin = source.toStdString();
  renderer_.load(QByteArray::fromStdString(report::StudyPlotSvg(study, origin)));
  panels_ = report::StudyPlotLayout(study, origin);
  QStringList titles;
  for (const report::LaidOutPanel& laidOut : panels_) titles << Text(laidOut.panel.title);
  setAccessibleDescription(
      tr("Eigenvalues by position, the actual ones against the random ones. %1.").arg(titles.join("; ")));
  updateGeometry();
  update();
}

void ScreeView::clear() {
  renderer_.load(QByteArray());
  panels_.clear();
  setAccessibleDescription(QString());
  QToolTip::hideText();
  updateGeometry();
  update();
}

QSize ScreeView::sizeHint() const {
  return {kPreferredWidth, heightForWidth(kPreferredWidth)};
}

bool ScreeView::hasHeightForWidth() const {
  return true;
}

int ScreeView::heightForWidth(int width) const {
  const QRectF box = renderer_.viewBoxF();
  // Without a drawing the widget falls back to 4:3, so 640 wide gives 480 high.
  if (!renderer_.isValid() || box.width() <= 0) return width * 3 / 4;
  // Keeps the viewBox aspect: a box of 800 by 600 at width 640 gives 480.
  return static_cast<int>(std::ceil(width * box.height() / box.width()));
}

QRectF ScreeView::drawnRect() const {
  const QRectF box = renderer_.viewBoxF();
  if (!renderer_.isValid() || box.isEmpty()) return {};
  const QSizeF size = box.size().scaled(QSizeF(rect().size()), Qt::KeepAspectRatio);
  // Centres the scaled box, which leaves equal bands on the two sides that do not fill the widget.
  return {QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size};
}

void ScreeView::paintEvent(QPaintEvent* /*event*/) {
  if (!renderer_.isValid()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The drawing is black on white, as the exported file and the print are,
  // whatever the palette; its own ground is sized in percent, which Qt's
  // SVG renderer does not take.
  const QRectF drawn = drawnRect();
  painter.fillRect(drawn, Qt::white);
  renderer_.render(&painter, drawn);
}

QString ScreeView::valuesAt(QPointF point) const {
  const QRectF drawn = drawnRect();
  if (drawn.isEmpty()) return {};
  const QRectF box = renderer_.viewBoxF();
  // Reverses drawnRect's scaling so the point can be compared with the layout's frames, which are
  // in document units.
  const QPointF document = box.topLeft() + QPointF((point.x() - drawn.left()) * box.width() / drawn.width(),
                                                   (point.y() - drawn.top()) * box.height() / drawn.height());
  for (const report::LaidOutPanel& laidOut : panels_) {
    const report::PanelFrame& frame = laidOut.frame;
    if (document.y() < frame.plotTop || document.y() > frame.plotBottom) continue;
    const std::size_t position = PositionAt(frame, document.x());
    // The first panel whose vertical band holds the point decides the result. A point beside its
    // positions gives no tooltip, and later panels are not tried.
    return position == 0 ? QString() : PanelValues(laidOut, position);
  }
  return {};
}

void ScreeView::mouseMoveEvent(QMouseEvent* event) {
  const QString text = valuesAt(event->position());
  if (text.isEmpty()) {
    QToolTip::hideText();
  } else {
    QToolTip::showText(event->globalPosition().toPoint(), text, this);
  }
  QWidget::mouseMoveEvent(event);
}

void ScreeView::leaveEvent(QEvent* event) {
  QToolTip::hideText();
  QWidget::leaveEvent(event);
}

}  // namespace velmora::studyoutput
