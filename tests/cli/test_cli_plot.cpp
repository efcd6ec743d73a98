/*
 * Checks the plots that velmora-cli compare writes by running the program through runCli and
 * reading back what it saves in a shared temporary directory. Parse turns the SVG into a Drawing:
 * estimated boxes for texts, legend frames and rule labels, plus marker centres, subtitle, caption
 * and legend strings. Each test then checks a different aspect of the plot: that labels keep clear
 * of the legend and each other, that the wording follows the correlation and reference options,
 * and that the PNG and PDF match the SVG. One test has the extra step of running simulate first,
 * so the actual eigenvalues it passes to compare sit at known places against the random ones.
 */
#include <QtTest>

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <vector>

#include "tests/support/cli_run.h"

// The scree plot of velmora-cli compare as a reader meets it: both rules'
// counts marked, no label under the legend, the provenance in a caption,
// and the same drawing as SVG, PNG and PDF.

namespace {

// Where a text or the legend lies. A text is given 0.65 em per character,
// more than the common sans-serif fonts take on average (the plot is laid
// out by the same measure), from 0.8 em above its baseline to 0.25 em below.
struct Box {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
  QString text;
};

// The inequalities are strict, so boxes that only touch count as apart: a.right == b.left gives
// false.
bool Overlap(const Box& a, const Box& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Builds the failure message, in the form "'text' at left,top-right,bottom".
QString Describe(const Box& box) {
  return QString("'%1' at %2,%3-%4,%5")
      .arg(box.text)
      .arg(box.left)
      .arg(box.top)
      .arg(box.right)
      .arg(box.bottom);
}

// The parts of the SVG the tests look at.
struct Drawing {
  double width = 0;
  double height = 0;
  QList<Box> legends;      // the legend's frames
  QList<Box> texts;        // every text outside the legends
  QList<Box> ruleLabels;   // the rules' labels above the plots
  QList<QPointF> markers;  // the centres of the actual eigenvalues' markers
  QString subtitle;
  QStringList caption;
  QStringList legendTexts;
};

// The groups list works as a stack that mirrors the nesting of <g> elements. Each pushed group
// copies its parent, so font size and the legend and caption flags pass down to nested texts. The
// base entry, with font size 16, serves texts outside any group and stays in place while the tags
// are balanced.
Drawing Parse(const QByteArray& svg) {
  struct Group {
    double fontSize = 16;
    bool legend = false;
    bool caption = false;
  };
  Drawing drawing;
  QList<Group> groups{Group{}};
  QXmlStreamReader xml(svg);
  while (!xml.atEnd()) {
    const QXmlStreamReader::TokenType token = xml.readNext();
    // End tokens are handled before the StartElement filter below, which would otherwise skip
    // them.
    if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("g")) groups.removeLast();
    if (token != QXmlStreamReader::StartElement) continue;
    const QXmlStreamAttributes a = xml.attributes();
    const auto number = [&](const char* name) { return a.value(QLatin1String(name)).toDouble(); };
    const QString name = xml.name().toString();
    if (name == "svg") {
      drawing.width = number("width");
      drawing.height = number("height");
    } else if (name == "g") {
      Group group = groups.last();
      if (a.hasAttribute("font-size")) group.fontSize = number("font-size");
      // The flags only ever turn on: a group anywhere under a "legend" group counts as legend too.
      group.legend = group.legend || a.value("class") == QLatin1String("legend");
      group.caption = group.caption || a.value("class") == QLatin1String("caption");
      groups.append(group);
    } else if (name == "rect" && a.value("stroke") == QLatin1String("#999")) {
      drawing.legends.append({number("x"), number("y"), number("x") + number("width"),
                              number("y") + number("height"), "legend"});
    } else if (name == "circle" && a.value("fill") == QLatin1String("#1f4e9c")) {
      drawing.markers.append({number("cx"), number("cy")});
    } else if (name == "text") {
      // The text's own font-size wins; otherwise the innermost group's size applies.
      const double size = a.hasAttribute("font-size") ? number("font-size") : groups.last().fontSize;
      const QString anchor = a.value("text-anchor").toString();
      const QString cls = a.value("class").toString();
      // readElementText consumes everything up to the text's end tag, so the loop never sees that
      // end element.
      const QString text = xml.readElementText();
      const double width = 0.65 * size * static_cast<double>(text.size());
      const double x = number("x");
      // Worked example: 20 characters at size 12 are 0.65*12*20 = 156 wide, so a middle-anchored
      // text at x = 300 spans 222 to 378, and at y = 50 it spans 40.4 to 53.
      const double left = anchor == "end" ? x - width : anchor == "middle" ? x - width / 2 : x;
      const Box box{left, number("y") - 0.8 * size, left + width, number("y") + 0.25 * size, text};
      // A rotated text would not fit the axis-aligned estimate, so it is left out of every list.
      if (a.hasAttribute("transform")) continue;  // the y axis's title, turned along the axis
      // Legend texts are kept only as strings, so they are never tested against the frame they sit
      // in.
      if (groups.last().legend) {
        drawing.legendTexts.append(text);
        continue;
      }
      drawing.texts.append(box);
      // Rule labels are also in texts, which is why the overlap loop in the test skips a label's
      // own text.
      if (cls == "rule") drawing.ruleLabels.append(box);
      if (cls == "subtitle") drawing.subtitle = text;
      if (groups.last().caption) drawing.caption.append(text);
    }
  }
  return drawing;
}

// Returns an empty array if the file cannot be opened, which makes Parse yield an empty Drawing
// and lets the comparisons fail.
QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Returns the path even when the write fails.
QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& content) {
  QString path = dir.filePath(name);
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) file.write(content);
  return path;
}

// 1-5 ratings of `items` items on two factors, from a fixed stream.
QByteArray LikertData(int items, int rows) {
  QByteArray csv;
  for (int i = 0; i < items; ++i) csv += (i ? ",i" : "i") + QByteArray::number(i + 1);
  csv += '\n';
  // The fixed start makes every call return the same CSV.
  unsigned state = 11;
  const auto uniform = [&] {
    // Unsigned arithmetic wraps, so with a 32-bit unsigned this stream is the same on every
    // platform; the top 24 bits over 2^24 give [0, 1), shifted to [-0.5, 0.5).
    state = state * 1664525u + 1013904223u;
    return (state >> 8) / double(1u << 24) - 0.5;
  };
  for (int r = 0; r < rows; ++r) {
    const double factors[2] = {2 * uniform(), 2 * uniform()};
    for (int i = 0; i < items; ++i) {
      const double value = 3 + 1.5 * factors[i % 2] + 1.5 * uniform();
      csv += (i ? "," : "") + QByteArray::number(std::clamp(static_cast<int>(std::lround(value)), 1, 5));
    }
    csv += '\n';
  }
  return csv;
}

}  // namespace

class TestCliPlot : public QObject {
  Q_OBJECT

 private slots:
  // dir_ is made with the test object; if no temporary directory can be created, every test would
  // fail, so the run stops here.
  void initTestCase() { QVERIFY(dir_.isValid()); }
  void labelsStayClearOfTheLegend_data();
  void labelsStayClearOfTheLegend();
  void saysWhatItShows_data();
  void saysWhatItShows();
  void drawsTheSameDrawingAsPngAndPdf();
  void refusesOtherFileKinds();

 private:
  QTemporaryDir dir_;
};

void TestCliPlot::labelsStayClearOfTheLegend_data() {
  // Components of 57 variables (40 positions drawn), the leading 46 given,
  // whose sum leaves room below 57 (random component eigenvalues are all
  // positive, so every position can be retained), with actual eigenvalues
  // placed against the random ones of the same seed: above the percentile
  // up to `byPercentile`, between it and the mean up to `byMean`.
  QTest::addColumn<int>("byMean");
  QTest::addColumn<int>("byPercentile");
  QTest::newRow("21 and 20, under the legend's corner") << 21 << 20;
  QTest::newRow("the first position") << 1 << 1;
  // Zero on both rules checks the "none retained" wording.
  QTest::newRow("none") << 0 << 0;
  QTest::newRow("the last positions drawn") << 40 << 39;
  QTest::newRow("near the right edge, one apart") << 38 << 37;
  // Both counts fall within the 46 eigenvalues given but beyond the 40 positions drawn.
  QTest::newRow("beyond the positions drawn") << 45 << 41;
  QTest::newRow("far apart") << 30 << 3;
}

// Runs simulate with the same study options and seed, then builds the actual eigenvalues from its
// per-position mean and 95th percentile.
void TestCliPlot::labelsStayClearOfTheLegend() {
  QFETCH(int, byMean);
  QFETCH(int, byPercentile);
  const QStringList study{"--subjects", "1000", "--replications", "100",
                          "--seed",     "7",    "--kind",         "components"};
  const CliRun random = runCli(QStringList{"simulate", "--variables", "57", "--json"} + study);
  QCOMPARE(random.exitCode, 0);
  std::vector<double> actual;
  for (const auto& entry : QJsonDocument::fromJson(random.out)["results"][0]["positions"].toArray()) {
    const double mean = entry.toObject()["mean"].toDouble();
    const double percentile = entry.toObject()["percentile"].toDouble();
    const auto p = static_cast<int>(actual.size());
    // Trace for 21 and 20: positions 0-19 sit 0.02 above the percentile, position 20 lies halfway
    // between mean and percentile, and positions from 21 on lie 0.05 below the mean. That gives 21
    // above the mean and 20 above the percentile.
    actual.push_back(p < byPercentile ? percentile + 0.02
                     : p < byMean     ? (mean + percentile) / 2
                                      : mean - 0.05);
  }
  QCOMPARE(actual.size(), std::size_t{57});
  // Sorting the reversed range ascending means actual must not increase, so the offsets cannot put
  // a position above the one before it.
  QVERIFY(std::is_sorted(actual.rbegin(), actual.rend()));
  QStringList list;
  // Only the leading 46 are given; 17 significant digits let each double be read back exactly.
  for (std::size_t p = 0; p < 46; ++p) list << QString::number(actual[p], 'g', 17);
  const QString plot = dir_.filePath("clear.svg");
  const CliRun run = runCli(
      QStringList{"compare", "--eigenvalues", list.join(','), "--variables", "57", "--plot", plot} + study);
  QVERIFY2(run.exitCode == 0, run.err.constData());
  const QByteArray svg = ReadAll(plot);
  const Drawing drawing = Parse(svg);

  // Both counts are drawn as labels of their own, apart from each other.
  QCOMPARE(drawing.ruleLabels.size(), 2);
  // Labels are matched by prefix, so any text after the count is free.
  QVERIFY2(
      drawing.ruleLabels[0].text.startsWith(
          QString("mean rule: %1").arg(byMean ? QString::number(byMean) + " retained" : "none retained")),
      qPrintable(drawing.ruleLabels[0].text));
  QVERIFY2(drawing.ruleLabels[1].text.startsWith(
               QString("95th percentile rule: %1")
                   .arg(byPercentile ? QString::number(byPercentile) + " retained" : "none retained")),
           qPrintable(drawing.ruleLabels[1].text));
  // The two rule labels must not overlap each other.
  QVERIFY(!Overlap(drawing.ruleLabels[0], drawing.ruleLabels[1]));
  QCOMPARE(drawing.legends.size(), 1);
  for (const Box& text : drawing.texts) {
    QVERIFY2(!Overlap(text, drawing.legends[0]), qPrintable(Describe(text) + " lies under the legend"));
    // Only the horizontal extent is checked against the plot's width.
    QVERIFY2(text.left >= 0 && text.right <= drawing.width, qPrintable(Describe(text) + " leaves the plot"));
  }
  for (const Box& label : drawing.ruleLabels) {
    for (const Box& text : drawing.texts) {
      // A label is skipped only where the text is equal to it, which is its own entry in texts.
      if (text.text != label.text)
        QVERIFY2(!Overlap(text, label), qPrintable(Describe(text) + " meets " + Describe(label)));
    }
  }
}

void TestCliPlot::saysWhatItShows_data() {
  QTest::addColumn<QStringList>("options");
  QTest::addColumn<QString>("subtitle");
  QTest::addColumn<QString>("randomMean");  // the legend's label of the random means
  QTest::addColumn<QString>("actual");
  QTest::newRow("Pearson, normal") << QStringList()
                                   << "Pearson correlations; reference data: normal (wishart method)"
                                   << "Random mean"
                                   << "Actual eigenvalues";
  QTest::newRow("polychoric, resampled")
      << QStringList{"--correlation-type", "polychoric", "--reference", "resample"}
      << "polychoric correlations; reference data: resampled from the study's columns"
      << "Resampled mean"
      << "Actual eigenvalues (polychoric)";
  QTest::newRow("Pearson, permuted") << QStringList{"--reference", "permutation"}
                                     << "Pearson correlations; reference data: the study's columns permuted"
                                     << "Permuted mean"
                                     << "Actual eigenvalues";
  QTest::newRow("polychoric, normal data method")
      << QStringList{"--correlation-type", "polychoric"}
      << "polychoric correlations; reference data: normal (data method)"
      << "Random mean"
      << "Actual eigenvalues (polychoric)";
}

void TestCliPlot::saysWhatItShows() {
  QFETCH(QStringList, options);
  QFETCH(QString, subtitle);
  QFETCH(QString, randomMean);
  QFETCH(QString, actual);
  // Six items and 200 rows; the file name and both counts reappear in the caption. Each data row
  // rewrites the same content.
  const QString data = WriteFile(dir_, "ratings.csv", LikertData(6, 200));
  const QString plot = dir_.filePath("what.svg");
  const CliRun run = runCli(QStringList{"compare", "--data", data, "--plot", plot, "--replications", "40",
                                        "--seed", "9", "--kind", "components"} +
                            options);
  QVERIFY2(run.exitCode == 0, run.err.constData());
  const Drawing drawing = Parse(ReadAll(plot));
  QCOMPARE(drawing.subtitle, subtitle);
  QVERIFY2(drawing.legendTexts.contains(randomMean), qPrintable(drawing.legendTexts.join('|')));
  QVERIFY2(drawing.legendTexts.contains(actual), qPrintable(drawing.legendTexts.join('|')));
  // Caption lines are joined with single spaces, so a caption wrapped over several lines still
  // matches. The text after "Velmora Analysis " is not checked.
  const QString caption = drawing.caption.join(' ');
  QVERIFY2(caption.startsWith("Data: 'ratings.csv'; N = 200, V = 6; " + subtitle +
                              "; 40 replications, seed 9; 95th percentile (nearest rank). Velmora Analysis "),
           qPrintable(caption));
}

// Writes the SVG first to learn its size and marker centres, then writes the PNG and PDF from the
// same arguments. Built without VELMORA_HAVE_RSVG, the CLI must refuse both with exit code 1 and
// create neither file.
void TestCliPlot::drawsTheSameDrawingAsPngAndPdf() {
  const QStringList compare{"compare",    "--eigenvalues", "2.6,1.3,0.9,0.7,0.6,0.5,0.4",
                            "--subjects", "200",           "--replications",
                            "100",        "--seed",        "3",
                            "--kind",     "components"};
  const QString svgPath = dir_.filePath("scree.svg");
  QCOMPARE(runCli(compare + QStringList{"--plot", svgPath}).exitCode, 0);
  const Drawing drawing = Parse(ReadAll(svgPath));
  QCOMPARE(drawing.markers.size(), 7);
  // The upper-case extension checks that the file kind is chosen regardless of case.
  const QString png = dir_.filePath("scree.PNG");  // the extension in any case
  const QString pdf = dir_.filePath("scree.pdf");
  const CliRun pngRun = runCli(compare + QStringList{"--plot", png});
  const CliRun pdfRun = runCli(compare + QStringList{"--plot", pdf});
#if !defined(VELMORA_HAVE_RSVG)
  for (const CliRun& run : {pngRun, pdfRun}) {
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains("cannot write PNG or PDF plots (it was built without librsvg)"),
             run.err.constData());
  }
  QVERIFY(!QFile::exists(png) && !QFile::exists(pdf));
#else
  QVERIFY2(pngRun.exitCode == 0, pngRun.err.constData());
  QVERIFY2(pdfRun.exitCode == 0, pdfRun.err.constData());
  // The PNG: the SVG's drawing at twice its size, on white, each actual
  // eigenvalue's marker in the actual line's colour at its centre.
  QImage image;
  QVERIFY(image.load(png, "PNG"));
  // At twice the size, an SVG width of 640 gives a PNG 1280 pixels wide.
  QCOMPARE(image.width(), qRound(2 * drawing.width));
  QCOMPARE(image.height(), qRound(2 * drawing.height));
  // The corners are sampled one pixel in from the edge to check the background is white.
  QCOMPARE(image.pixel(1, 1), qRgb(255, 255, 255));
  QCOMPARE(image.pixel(image.width() - 2, image.height() - 2), qRgb(255, 255, 255));
  for (const QPointF& centre : drawing.markers) {
    // The centre is doubled and floored: a centre at x = 100.25 reads pixel 200.
    QCOMPARE(QColor(image.pixel(qFloor(2 * centre.x()), qFloor(2 * centre.y()))).name(), QString("#1f4e9c"));
  }
  // The PDF: the caption and both rules' counts as text.
  const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
  // A missing pdftotext fails the test rather than skipping it.
  QVERIFY2(!pdftotext.isEmpty(), "pdftotext (poppler-utils) is needed to read the PDF back");
  QProcess text;
  text.start(pdftotext, {pdf, "-"});
  QVERIFY(text.waitForFinished(30000));
  // simplified collapses line breaks and runs of spaces, so text wrapped in the PDF matches the
  // single-spaced strings.
  const QString words = QString::fromUtf8(text.readAllStandardOutput()).simplified();
  for (const QString& part : {QString("Data: eigenvalues as given; N = 200, V = 7; Pearson correlations; "
                                      "reference data: normal (wishart "
                                      "method); 100 replications, seed 3; 95th percentile (nearest rank)."),
                              QString("mean rule: 2 retained"), QString("95th percentile rule: 2 retained"),
                              QString("Components: 2 retained by the mean rule, 2 by the 95th percentile")}) {
    QVERIFY2(words.contains(part), qPrintable(part + " is not in: " + words));
  }
#endif
}

// A .jpg path is refused with exit code 1; nothing is printed on standard output and no file is
// created.
void TestCliPlot::refusesOtherFileKinds() {
  const QString jpeg = dir_.filePath("scree.jpg");
  const CliRun run = runCli({"compare", "--eigenvalues", "2.6,1.3,0.9", "--subjects", "200", "--replications",
                             "20", "--plot", jpeg});
  QCOMPARE(run.exitCode, 1);
  QVERIFY2(run.err.contains("cannot write the plot to '" + jpeg.toUtf8() +
                            "': the plot is drawn as .svg, .png or .pdf, by the file's extension"),
           run.err.constData());
  QVERIFY(run.out.isEmpty());
  QVERIFY(!QFile::exists(jpeg));
}

// Runs the slots in the order they are declared, without a GUI application; the .moc include is
// needed because the Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(TestCliPlot)
#include "test_cli_plot.moc"
