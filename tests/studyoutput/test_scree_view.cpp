/*
 * Tests the on-screen scree plot widget against the SVG the report draws for the same study.
 * initTestCase builds one study that every test shares: a two-factor, eight-variable, 200-subject
 * CSV, with 40 replications and seed 7. The tests check four things. The layout's frames must map
 * positions and values onto the drawn markers. Hovering at a layout point must show that
 * position's values. The white ground must survive a dark palette. The accessible description must
 * carry each kind's retained counts.
 */
#include <QMouseEvent>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <optional>

#include "report/study_plot.h"
#include "studyoutput/scree_view.h"
#include "tests/studyoutput/study_fixture.h"

using namespace velmora;

// The plot on screen: the layout it reads values by is the drawing's own,
// and the values under the mouse are those of the position there.
class TestScreeView : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir folder_;
  std::optional<analysis::StudyResult> study_;
  const QString source_ = "'items.csv'";

 private slots:
  void initTestCase() {
    QVERIFY(folder_.isValid());
    const QString data = folder_.filePath("items.csv");
    QVERIFY(WriteFactorCsv(data, 2, 8, 200));
    study_ = CompareStudy(data, 40, 7);
    // CompareStudy asks for components and factors, so the tests below can index panels 0 and 1.
    QCOMPARE(study_->kinds.size(), std::size_t{2});
  }

  // The actual eigenvalues' markers stand where the layout puts each
  // position and value, in every panel.
  void layoutIsTheDrawings() {
    const QString svg = QString::fromStdString(report::StudyPlotSvg(*study_, source_.toStdString()));
    const auto layout = report::StudyPlotLayout(*study_, source_.toStdString());
    QCOMPARE(layout.size(), study_->kinds.size());
    QList<QPointF> markers;
    // Only radius-3 circles are collected, and each actual eigenvalue is expected to be drawn as
    // one of them.
    const QRegularExpression marker(R"re(<circle cx="([0-9.]+)" cy="([0-9.]+)" r="3")re");
    for (auto it = marker.globalMatch(svg); it.hasNext();) {
      const QRegularExpressionMatch match = it.next();
      markers << QPointF(match.captured(1).toDouble(), match.captured(2).toDouble());
    }
    // next walks the markers in document order, so the drawing must list them panel by panel and
    // position by position, in the same order as layout and kinds.
    qsizetype next = 0;
    for (std::size_t k = 0; k < layout.size(); ++k) {
      const std::vector<double>& actual = study_->kinds[k].actual;
      for (std::size_t i = 0; i < actual.size(); ++i, ++next) {
        QVERIFY(next < markers.size());
        // Positions start at 1 on the x axis, hence i + 1. The 0.006 tolerance absorbs rounding
        // between the numbers printed in the SVG and the layout's doubles.
        QVERIFY(qAbs(markers[next].x() - layout[k].frame.x(static_cast<double>(i + 1))) < 0.006);
        QVERIFY(qAbs(markers[next].y() - layout[k].frame.y(actual[i])) < 0.006);
      }
    }
    // Equality proves there are no radius-3 circles beyond one per actual eigenvalue.
    QCOMPARE(next, markers.size());
  }

  void hover_data() {
    QTest::addColumn<int>("panel");
    QTest::addColumn<int>("position");
    QTest::addColumn<double>("across");  // off the position, in steps between positions
    QTest::newRow("components, first") << 0 << 1 << 0.0;
    QTest::newRow("components, third, a little right") << 0 << 3 << 0.3;
    // Eight variables give eight positions, so 8 is the last one.
    QTest::newRow("factors, last") << 1 << 8 << 0.0;
    QTest::newRow("factors, fifth, a little left") << 1 << 5 << -0.4;
  }
  void hover() {
    QFETCH(int, panel);
    QFETCH(int, position);
    QFETCH(double, across);
    studyoutput::ScreeView view;
    view.resize(700, 900);
    view.showStudy(*study_, source_);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    const auto layout = report::StudyPlotLayout(*study_, source_.toStdString());
    const report::PanelFrame& frame = layout[static_cast<std::size_t>(panel)].frame;
    // With across up to 0.4 of a step, the pointer is off the position's column, and the tooltip
    // is still expected to name that position.
    const double column = frame.x(position + across);
    // The middle height of the plot area keeps the pointer inside the panel, whatever the
    // eigenvalues are.
    const double row = (frame.plotTop + frame.plotBottom) / 2;
    // The document as the view draws it: as large as fits, centred.
    QSvgRenderer renderer(QByteArray::fromStdString(report::StudyPlotSvg(*study_, source_.toStdString())));
    const QRectF box = renderer.viewBoxF();
    // For example, a 700 by 900 view and a drawing box of 600 by 1200 give a scale of min(1.167,
    // 0.75) = 0.75, and an x origin of (700 - 450) / 2 = 125.
    const double scale = std::min(view.width() / box.width(), view.height() / box.height());
    const QPointF origin((view.width() - box.width() * scale) / 2,
                         (view.height() - box.height() * scale) / 2);
    // The point is mapped from drawing units to widget pixels the same way the view is described
    // as drawing, so the event lands where the layout puts the position.
    const QPointF point = origin + QPointF(column, row) * scale;

    QMouseEvent move(QEvent::MouseMove, point, view.mapToGlobal(point), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&view, &move);
    // The check polls until the tooltip shows, rather than assuming it appears during sendEvent.
    QTRY_VERIFY(QToolTip::isVisible());
    const QString tip = QToolTip::text();
    const analysis::KindResult& kind = study_->kinds[static_cast<std::size_t>(panel)];
    const auto at = static_cast<std::size_t>(position - 1);
    QVERIFY2(tip.startsWith(QString::fromStdString(layout[static_cast<std::size_t>(panel)].kind) +
                            ", position " + QString::number(position) + "\n"),
             qPrintable(tip));
    // The actual eigenvalue, the random mean and the simulated percentile must each follow a
    // colon, at four decimals as FixedText writes them.
    for (const double value : {kind.actual[at], kind.randomMean[at], kind.simulated.percentile[at]})
      QVERIFY2(tip.contains(": " + QString::fromStdString(report::FixedText(value, 4))), qPrintable(tip));
    // The retained note is expected exactly when the position lies within the larger of the two
    // rules' counts.
    QCOMPARE(tip.contains("Retained by the"),
             position <= std::max(kind.retainedByMean, kind.retainedByPercentile));

    // Above the first panel's plot (the title): no values.
    const QPointF title = origin + QPointF(column, 10) * scale;
    // Only y changes from the first move, so the test isolates leaving the plot area vertically.
    QMouseEvent away(QEvent::MouseMove, title, view.mapToGlobal(title), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&view, &away);
    QTRY_VERIFY(!QToolTip::isVisible());
  }

  // The drawing keeps its white ground under a dark palette, as on paper,
  // so that its black text stays readable.
  void whiteUnderDarkPalette() {
    studyoutput::ScreeView view;
    QPalette dark;
    dark.setColor(QPalette::Window, Qt::black);
    dark.setColor(QPalette::WindowText, Qt::white);
    view.setPalette(dark);
    // Auto-fill paints the widget black from the palette, so any white pixel found must come from
    // the drawing itself.
    view.setAutoFillBackground(true);
    view.resize(600, 900);
    view.showStudy(*study_, source_);
    const QImage image = view.grab().toImage();
    QSvgRenderer renderer(QByteArray::fromStdString(report::StudyPlotSvg(*study_, source_.toStdString())));
    const QRectF box = renderer.viewBoxF();
    const double scale = std::min(view.width() / box.width(), view.height() / box.height());
    // grab() returns device pixels, so widget coordinates are multiplied by the device pixel ratio
    // before sampling.
    const double ratio = image.devicePixelRatio();
    // The drawing's top corners lie where the title and caption leave it blank.
    for (const double x : {3.0, view.width() - 4.0}) {
      // The y offset is (view height - drawing height) / 2, which is the drawing's top edge inside
      // the view, plus 3 units.
      const QPoint corner(static_cast<int>(x * ratio),
                          static_cast<int>(((view.height() - box.height() * scale) / 2 + 3) * ratio));
      QCOMPARE(image.pixelColor(corner), QColor(Qt::white));
    }
  }

  void describedForAccessibility() {
    studyoutput::ScreeView view;
    // The name is set before any study is shown, so it never depends on a result.
    QVERIFY(!view.accessibleName().isEmpty());
    view.showStudy(*study_, source_);
    const QString description = view.accessibleDescription();
    for (const analysis::KindResult& kind : study_->kinds) {
      // The counts use the 95th-percentile wording because the fixture leaves the percentile at
      // the command line's default.
      QVERIFY2(description.contains(QString::number(kind.retainedByMean) + " retained by the mean rule, " +
                                    QString::number(kind.retainedByPercentile) + " by the 95th percentile"),
               qPrintable(description));
    }
    // After clear(), no counts from the old study may remain in the description.
    view.clear();
    QVERIFY(view.accessibleDescription().isEmpty());
  }
};

QTEST_MAIN(TestScreeView)
#include "test_scree_view.moc"
