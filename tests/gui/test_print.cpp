// Print, end to end: the real window and its Print button, with the print
// dialog answered by a PDF printer (or a cancel), and the PDF read back with
// poppler's pdftotext, pdfimages and pdftoppm.

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include <QFontMetricsF>
#include <QImage>
#include <QLineEdit>
#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QXmlStreamReader>

#include "gui/application_control.h"
#include "gui/page_graphics.h"
#include "gui/print_dialog.h"
#include "gui/utf8_text.h"
#include "mainwindow/window_texts.h"
#include "tests/support/window_test_support.h"

using velmora::ControlWnd;

namespace {

// Positions read back from a PDF agree with the layout to within this many
// points (pdftotext reports glyph boxes from the font's own ascent and
// descent, which differ slightly from Qt's). The ink boxes of pictures use it
// too: a pixel at the ink threshold that Qt's or poppler's conversions round
// one unit differently on another processor moves an edge by one pixel, half
// a point at 144 dpi, well inside it.
constexpr qreal kTolerance = 1.0;

QStringList wordsOf(const QString& text) {
  return text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

// A page size and margins for the printer the dialog hands back.
struct Paper {
  QPageSize size = QPageSize(QPageSize::A4);
  QMarginsF margins = QMarginsF(10, 10, 10, 10);
};

std::unique_ptr<QPrinter> pdfPrinter(const Paper& paper, const QString& file) {
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer->setOutputFormat(QPrinter::PdfFormat);
  printer->setOutputFileName(file);
  printer->setPageLayout(QPageLayout(paper.size, QPageLayout::Portrait, paper.margins, QPageLayout::Point));
  return printer;
}

// Stands in for the platform's print dialog while it lives: each time the
// dialog is asked for, it either hands back a PDF printer writing a new file
// or answers as a cancelled dialog would.
class DialogAnswer {
 public:
  enum Answer { PrintToPdf, Cancel };

  explicit DialogAnswer(Answer answer, Paper paper = {}) : paper_(std::move(paper)) {
    velmora::gui::SetPrinterDialog([this, answer]() -> std::unique_ptr<QPrinter> {
      ++shown;
      if (answer == Cancel) return nullptr;
      files << dir_.filePath(QStringLiteral("page%1.pdf").arg(shown));
      return pdfPrinter(paper_, files.last());
    });
  }
  ~DialogAnswer() { velmora::gui::SetPrinterDialog(nullptr); }

  // A printer like those handed out, for measuring fonts and the page.
  std::unique_ptr<QPrinter> printer() const {
    return pdfPrinter(paper_, dir_.filePath(QStringLiteral("unused")));
  }
  QString path(const QString& name) const { return dir_.filePath(name); }
  bool anyFileWritten() const { return !QDir(dir_.path()).entryList(QDir::Files).isEmpty(); }

  int shown = 0;
  QStringList files;

 private:
  QTemporaryDir dir_;
  Paper paper_;
};

// Runs a poppler tool and returns its standard output.
QByteArray runTool(const QString& tool, const QStringList& arguments) {
  const QString program = QStandardPaths::findExecutable(tool);
  if (program.isEmpty()) {
    qWarning("%s not found (install poppler-utils)", qPrintable(tool));
    return {};
  }
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(30000) || process.exitCode() != 0) {
    qWarning("%s failed: %s", qPrintable(tool), process.readAllStandardError().constData());
    return {};
  }
  return process.readAllStandardOutput();
}

// The images of a PDF as pdfimages -list lists them, each row split into its
// columns (page, num, type, width, height, ..., x-ppi, y-ppi, ...); soft
// masks, which carry an image's transparency, are left out.
QList<QStringList> imagesIn(const QString& pdf) {
  QList<QStringList> images;
  const QString list =
      QString::fromUtf8(runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}));
  for (const QString& row : list.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2)) {
    const QStringList columns = wordsOf(row);
    if (columns.value(2) == QLatin1String("image")) images << columns;
  }
  return images;
}

// The size in points at which a listed image is placed on its page: its
// pixels over its pixels per inch.
QSizeF placedSize(const QStringList& image) {
  return {image.value(3).toDouble() * 72 / image.value(12).toDouble(),
          image.value(4).toDouble() * 72 / image.value(13).toDouble()};
}

// A word as pdftotext -bbox finds it, in points from the page's top-left.
struct Word {
  QString text;
  QRectF box;
};

struct TextPage {
  QSizeF size;
  // cppcheck-suppress unusedStructMember ; filled from the PDF's words and read through the page
  QList<Word> words;
};

QList<TextPage> readText(const QString& pdf) {
  QList<TextPage> pages;
  QXmlStreamReader xml(
      runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")}));
  const auto number = [&xml](const char* name) {
    return xml.attributes().value(QLatin1String(name)).toDouble();
  };
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    if (xml.name() == QLatin1String("page")) {
      pages.append({QSizeF(number("width"), number("height")), {}});
    } else if (xml.name() == QLatin1String("word") && !pages.isEmpty()) {
      const QRectF box(QPointF(number("xMin"), number("yMin")), QPointF(number("xMax"), number("yMax")));
      pages.last().words.append({xml.readElementText(), box});
    }
  }
  return pages;
}

// A printed line: its words from left to right and the box around them.
struct Line {
  QStringList words;
  QRectF box;
  QString text() const { return words.join(QLatin1Char(' ')); }
};

// Words go on one line when their boxes' middles lie within each other's
// boxes, so words of different sizes on a line stay together.
QList<Line> linesOf(QList<Word> words) {
  const auto sameLine = [](const QRectF& a, const QRectF& b) {
    return a.top() < b.center().y() && b.center().y() < a.bottom() && b.top() < a.center().y() &&
           a.center().y() < b.bottom();
  };
  std::stable_sort(words.begin(), words.end(), [&sameLine](const Word& a, const Word& b) {
    if (!sameLine(a.box, b.box)) return a.box.center().y() < b.box.center().y();
    return a.box.left() < b.box.left();
  });
  QList<Line> lines;
  for (const Word& word : words) {
    if (lines.isEmpty() || !sameLine(lines.last().box, word.box)) {
      lines.append({{word.text}, word.box});
    } else {
      lines.last().words << word.text;
      lines.last().box |= word.box;
    }
  }
  return lines;
}

// The page as printed: where the printable area starts on the paper, the
// lines above the text block (the notice, first page only), those of the
// block, and the page number at the bottom of a page of a longer print.
struct PrintedPage {
  int pages = 0;
  QPointF origin;
  QList<Line> notice;
  QList<Line> block;
  QString number;
  QRectF numberBox;
};

const QRegularExpression kPageNumber(QStringLiteral("^Page \\d+ of \\d+$"));

QList<PrintedPage> readPages(const QString& pdf, const QPrinter& printer) {
  QList<PrintedPage> printed;
  const QList<TextPage> pages = readText(pdf);
  const QPointF origin = printer.pageLayout().paintRect(QPageLayout::Point).topLeft();
  for (qsizetype i = 0; i < pages.size(); ++i) {
    PrintedPage page{int(pages.size()), origin, {}, {}, {}, {}};
    for (const Line& line : linesOf(pages[i].words)) {
      const bool inBlock = i > 0 || line.box.top() >= origin.y() + 175 - kTolerance;
      (inBlock ? page.block : page.notice).append(line);
    }
    if (!page.block.isEmpty() && kPageNumber.match(page.block.last().text()).hasMatch()) {
      page.numberBox = page.block.last().box;
      page.number = page.block.takeLast().text();
    }
    printed.append(page);
  }
  return printed;
}

PrintedPage readPage(const QString& pdf, const QPrinter& printer) {
  const QList<PrintedPage> pages = readPages(pdf, printer);
  return pages.isEmpty() ? PrintedPage{} : pages.first();
}

// Courier at `points` as the printer lays it out; metrics in points.
struct CourierMetrics {
  qreal ascent;
  qreal height;
};

CourierMetrics courierOn(const QPrinter& printer, qreal points) {
  QFont font = velmora::gui::CourierFont(1);
  font.setPointSizeF(points);
  const QFontMetricsF metrics(font, &printer);
  const qreal pixelsPerPoint = printer.resolution() / 72.0;
  return {metrics.ascent() / pixelsPerPoint, (metrics.ascent() + metrics.descent()) / pixelsPerPoint};
}

// A number of lines in the table below: this many more than fill one page,
// or two pages of a longer print.
constexpr int kOnePageFull = 100000;
constexpr int kTwoPagesFull = 200000;

// A printer may clip what lies less than a quarter inch from the paper's
// edge, whatever printable area it reports.
constexpr qreal kEdgeClearance = 18;

// The lowest point, from the printable area's top, that a page of a print
// of more than one page may draw at: inside the printable area and a quarter
// inch from the paper's edge.
qreal pagedBottom(const QPrinter& printer) {
  const QPageLayout layout = printer.pageLayout();
  const QRectF printable = layout.paintRect(QPageLayout::Point);
  const qreal paperBottom = layout.fullRect(QPageLayout::Point).height() - printable.top();
  return std::min(printable.height(), paperBottom - kEdgeClearance);
}

// How far down the text blocks of a print of more than one page may reach:
// on the first page from 175 points down, on the later ones from the top,
// each ending above the 24 points kept for the page number.
struct PageLimits {
  qreal first;
  qreal later;
};

PageLimits pagedLimits(const QPrinter& printer) {
  const qreal bottom = pagedBottom(printer);
  return {std::min(720.0, bottom - 24 - 175), bottom - 24};
}

void calculate(ControlWnd& window, const QString& variables, const QString& subjects) {
  window.EditFldVars()->setText(variables);
  window.EditFldSubs()->setText(subjects);
  QTest::mouseClick(window.CalculateBtn(), Qt::LeftButton);
}

void print(ControlWnd& window) {
  QTest::mouseClick(window.PrintBrn(), Qt::LeftButton);
}

// The bounding box of the pixels that are neither white nor transparent.
QRect inkBox(const QImage& image, const QRect& area) {
  QRect box;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      const QColor pixel = image.pixelColor(x, y);
      if (pixel.alpha() > 128 && std::min({pixel.red(), pixel.green(), pixel.blue()}) < 200) {
        box |= QRect(x, y, 1, 1);
      }
    }
  }
  return box;
}

enum class Before { NoCalculate, RejectedCalculate, Reactivation };

}  // namespace

Q_DECLARE_METATYPE(Paper)
Q_DECLARE_METATYPE(Before)

class TestPrint : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void refuses_data();
  void refuses();
  void cancelPrintsNothing();
  void reportPage_data();
  void reportPage();
  void pictureAtItsOwnSize();
  void longLineWraps();
  void longTextGoesOnToFurtherPages_data();
  void longTextGoesOnToFurtherPages();
  void mixedSizesKeepWholeLines();
  void largestReportPrintedWhole_data();
  void largestReportPrintedWhole();
  void doubleResolutionPictureAtItsOwnSize();
  void emptyBlockAfterClear();
  void helpTextAfterHelpPicture();
  void outputStylesArePrinted();
  void onePagePerPrint();
};

void TestPrint::initTestCase() {
  velmora::gui::SetPictureDirectories({QStringLiteral(VELMORA_PICTURE_DIR)});
  QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(), "poppler-utils is needed");
}

void TestPrint::refuses_data() {
  QTest::addColumn<Before>("before");
  QTest::newRow("before any Calculate") << Before::NoCalculate;
  QTest::newRow("after a rejected Calculate") << Before::RejectedCalculate;
  QTest::newRow("after the window was activated again") << Before::Reactivation;
}

void TestPrint::refuses() {
  QFETCH(Before, before);
  AlertRecorder alerts;
  DialogAnswer dialog(DialogAnswer::PrintToPdf);
  auto window = openWindow();
  if (before == Before::RejectedCalculate) {
    calculate(*window, QStringLiteral("7"), QStringLiteral("120"));
    calculate(*window, QStringLiteral("101"), QStringLiteral("120"));
    alerts.events.clear();
  } else if (before == Before::Reactivation) {
    // Another window in front and the main window back: the report stays,
    // the record of it goes.
    calculate(*window, QStringLiteral("7"), QStringLiteral("120"));
    const QString report = window->EditFldOut()->toPlainText();
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QVERIFY(window->windowState().hasAcceptedCalculation());
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QCOMPARE(window->windowState().Vars, 0);
    QCOMPARE(window->windowState().Subs, 0);
    QCOMPARE(window->EditFldOut()->toPlainText(), report);
  }
  print(*window);
  QCOMPARE(alerts.events, QStringList({"beep", "message: Nothing to print."}));
  QCOMPARE(dialog.shown, 0);
  QVERIFY(!dialog.anyFileWritten());
}

void TestPrint::cancelPrintsNothing() {
  AlertRecorder alerts;
  DialogAnswer dialog(DialogAnswer::Cancel);
  auto window = openWindow();
  calculate(*window, QStringLiteral("7"), QStringLiteral("120"));
  print(*window);
  QCOMPARE(dialog.shown, 1);
  QVERIFY(alerts.events.isEmpty());
  QVERIFY(!dialog.anyFileWritten());
  QVERIFY(window->windowState().hasAcceptedCalculation());
}

void TestPrint::reportPage_data() {
  QTest::addColumn<Paper>("paper");
  QTest::newRow("A4, 10-point margins") << Paper{};
  QTest::newRow("Letter, half-inch margins")
      << Paper{QPageSize(QPageSize::Letter), QMarginsF(36, 36, 36, 36)};
  QTest::newRow("Legal, uneven margins") << Paper{QPageSize(QPageSize::Legal), QMarginsF(25, 15, 30, 40)};
}

// The notice and the report, each where the layout puts it, measured from
// the printable area's top-left corner.
void TestPrint::reportPage() {
  QFETCH(Paper, paper);
  AlertRecorder alerts;
  DialogAnswer dialog(DialogAnswer::PrintToPdf, paper);
  auto window = openWindow();
  calculate(*window, QStringLiteral("7"), QStringLiteral("120"));
  const QString report = window->EditFldOut()->toPlainText();
  print(*window);
  QVERIFY(alerts.events.isEmpty());
  QCOMPARE(dialog.shown, 1);
  const auto printer = dialog.printer();
  const PrintedPage page = readPage(dialog.files.value(0), *printer);
  QCOMPARE(page.pages, 1);
  const QPointF origin = page.origin;

  // The notice: one line in Courier 9, from x 220, baseline at y 75.
  QCOMPARE(page.notice.size(), 1);
  const Line& notice = page.notice.first();
  QCOMPARE(notice.text(), velmora::gui::FromUtf8(velmora::kRightsNotice));
  const CourierMetrics notice9 = courierOn(*printer, 9);
  qInfo("notice: left %.3f, baseline %.3f, height %.3f (layout 220, 75, %.3f)",
        notice.box.left() - origin.x(), notice.box.top() + notice9.ascent - origin.y(), notice.box.height(),
        notice9.height);
  QVERIFY(std::abs(notice.box.left() - (origin.x() + 220)) < kTolerance);
  QVERIFY(std::abs(notice.box.top() + notice9.ascent - (origin.y() + 75)) < kTolerance);
  QVERIFY(std::abs(notice.box.height() - notice9.height) < kTolerance);

  // The report: line for line, from the block's top-left corner, one line
  // height apart (empty lines included), in Courier 10. Its lines fit the
  // block's width but for the closing notice, which wraps onto the next line.
  struct Expected {
    QString text;
    qsizetype slot;  // the line's place in the block, in line heights
  };
  QList<Expected> expected;
  const QStringList reportLines = report.split(QLatin1Char('\n'));
  for (qsizetype slot = 0; slot < reportLines.size(); ++slot) {
    const QStringList words = wordsOf(reportLines[slot]);
    if (!words.isEmpty()) expected.append({words.join(QLatin1Char(' ')), slot});
  }
  const Expected closing = expected.takeLast();
  QCOMPARE(page.block.size(), expected.size() + 2);
  const qsizetype rows = expected.size();
  QStringList wrapped;
  for (qsizetype i = rows; i < page.block.size(); ++i) {
    wrapped << page.block[i].text();
    expected.append({QString(), closing.slot + (i - rows)});
  }
  QCOMPARE(wrapped.join(QLatin1Char(' ')), closing.text);
  const CourierMetrics text10 = courierOn(*printer, 10);
  const Line& first = page.block.first();
  qInfo("first line: left %.3f, top %.3f (layout 20, 175); line height %.3f", first.box.left() - origin.x(),
        first.box.top() - origin.y(), text10.height);
  QVERIFY(std::abs(first.box.left() - (origin.x() + 20)) < kTolerance);
  QVERIFY(std::abs(first.box.top() - (origin.y() + 175)) < kTolerance);
  for (qsizetype i = 0; i < page.block.size(); ++i) {
    const Line& line = page.block[i];
    if (!expected[i].text.isEmpty()) QCOMPARE(line.text(), expected[i].text);
    QVERIFY2(std::abs(line.box.top() - (first.box.top() + expected[i].slot * text10.height)) < kTolerance,
             qPrintable(line.text()));
    QVERIFY2(std::abs(line.box.height() - text10.height) < kTolerance, qPrintable(line.text()));
  }
  QVERIFY(std::abs(page.block.last().box.left() - (origin.x() + 20)) < kTolerance);
}

void TestPrint::pictureAtItsOwnSize() {
  DialogAnswer dialog(DialogAnswer::PrintToPdf);
  auto window = openWindow();
  calculate(*window, QStringLiteral("7"), QStringLiteral("120"));
  print(*window);
  const QString pdf = dialog.files.value(0);
  const auto printer = dialog.printer();
  const QPointF origin = printer->pageLayout().paintRect(QPageLayout::Point).topLeft();
  const velmora::gui::Picture title = window->Canvas1()->backdrop();
  QVERIFY(title && !title->isNull());
  const QSizeF own = title->deviceIndependentSize();

  // One image, placed at the picture's own size: its pixels over its placed
  // size in inches give its resolution on the page.
  const QList<QStringList> images = imagesIn(pdf);
  QCOMPARE(images.size(), 1);
  const QSizeF placed = placedSize(images.first());
  qInfo("picture: %s x %s pixels placed at %.2f x %.2f points (own size %.0f x %.0f)",
        qPrintable(images.first().value(3)), qPrintable(images.first().value(4)), placed.width(),
        placed.height(), own.width(), own.height());
  QVERIFY(std::abs(placed.width() - own.width()) < kTolerance);
  QVERIFY(std::abs(placed.height() - own.height()) < kTolerance);

  // Placement: the picture's ink, rendered at 144 dpi, where the picture's
  // own ink lies once its corner is put at (70, 20). The band searched ends
  // above the notice.
  constexpr qreal kScale = 2;  // pixels per point at 144 dpi
  const QString png = dialog.path(QStringLiteral("render"));
  runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("144"), QStringLiteral("-png"),
                                       QStringLiteral("-singlefile"), pdf, png});
  const QImage rendered(png + QStringLiteral(".png"));
  QVERIFY(!rendered.isNull());
  const QRect band(0, 0, rendered.width(), int((origin.y() + 20 + own.height() + 0.5) * kScale));
  const QRectF found = QRectF(inkBox(rendered, band));
  const QImage picture = title->convertToFormat(QImage::Format_ARGB32);
  const qreal ratio = picture.devicePixelRatio();
  const QRectF ownInk = QRectF(inkBox(picture, picture.rect()));
  const QRectF expected((origin.x() + 70 + ownInk.left() / ratio) * kScale,
                        (origin.y() + 20 + ownInk.top() / ratio) * kScale, ownInk.width() / ratio * kScale,
                        ownInk.height() / ratio * kScale);
  qInfo("picture ink at (%.1f, %.1f) %.1f x %.1f points, expected (%.1f, %.1f) %.1f x %.1f",
        found.x() / kScale, found.y() / kScale, found.width() / kScale, found.height() / kScale,
        expected.x() / kScale, expected.y() / kScale, expected.width() / kScale, expected.height() / kScale);
  for (const qreal difference : {found.left() - expected.left(), found.top() - expected.top(),
                                 found.right() - expected.right(), found.bottom() - expected.bottom()}) {
    QVERIFY2(std::abs(difference) < kTolerance * kScale, qPrintable(QString::number(difference / kScale)));
  }
}

// A line longer than the block is wide, with nowhere to break but between
// characters, wraps at 540 points and goes on at the block's left edge.
void TestPrint::longLineWraps() {
  DialogAnswer dialog(DialogAnswer::PrintToPdf);
  auto window = openWindow();
  calculate(*window, QStringLiteral("7"), QStringLiteral("120"));
  const QString unbroken = QStringLiteral("0123456789").repeated(15);
  window->EditFldOut()->clear();
  QTest::keyClicks(window->EditFldOut(), unbroken);
  QCOMPARE(window->EditFldOut()->toPlainText(), unbroken);
  print(*window);
  const auto printer = dialog.printer();
  const PrintedPage page = readPage(dialog.files.value(0), *printer);
  QCOMPARE(page.pages, 1);
  QCOMPARE(page.block.size(), 2);
  const Line& first = page.block[0];
  const Line& second = page.block[1];
  QCOMPARE(first.text() + second.text(), unbroken);
  const qreal advance = first.box.width() / static_cast<qreal>(first.text().size());
  qInfo(
      "wrapped after %lld characters: right edge %.3f, next character would end at %.3f (block ends at 560)",
      qint64(first.text().size()), first.box.right() - page.origin.x(),
      first.box.right() + advance - page.origin.x());
  const qreal blockRight = page.origin.x() + 20 + 540;
  QVERIFY(first.box.right() <= blockRight + 0.01);
  QVERIFY(first.box.right() + advance > blockRight);
  QVERIFY(std::abs(first.box.left() - (page.origin.x() + 20)) < kTolerance);
  QVERIFY(std::abs(second.box.left() - (page.origin.x() + 20)) < kTolerance);
}

void TestPrint::longTextGoesOnToFurtherPages_data() {
  QTest::addColumn<Paper>("paper");
  QTest::addColumn<int>("lines");
  QTest::addColumn<int>("emptyLinesAfter");
  QTest::newRow("A4: the printable area ends the first block") << Paper{} << 150 << 0;
  QTest::newRow("Legal: 720 points end the first block")
      << Paper{QPageSize(QPageSize::Legal), QMarginsF(10, 10, 10, 10)} << 150 << 0;
  QTest::newRow("Letter, wide margins")
      << Paper{QPageSize(QPageSize::Letter), QMarginsF(50, 60, 50, 60)} << 150 << 0;
  // A printable area reaching nearer the edge than a printer can print.
  QTest::newRow("A4, 4-point margins") << Paper{QPageSize(QPageSize::A4), QMarginsF(4, 4, 4, 4)} << 150 << 0;
  // At the edge: the lines that fill one page as laid out (no page number),
  // and one more.
  QTest::newRow("A4, as many lines as one page holds") << Paper{} << kOnePageFull << 0;
  QTest::newRow("A4, one line more than one page holds") << Paper{} << kOnePageFull + 1 << 0;
  // Empty lines after the last one, as the report ends with a line end, go
  // on no page of their own.
  QTest::newRow("A4, one page full, empty lines after") << Paper{} << kOnePageFull << 2;
  QTest::newRow("A4, two pages full, empty lines after") << Paper{} << kTwoPagesFull << 3;
}

// A text much longer than the block: the first page holds the lines that
// fit whole above its page number; the others follow, each exactly once and
// in order, from the top of the next pages; every page carries its number.
void TestPrint::longTextGoesOnToFurtherPages() {
  QFETCH(Paper, paper);
  QFETCH(int, lines);
  QFETCH(int, emptyLinesAfter);
  DialogAnswer dialog(DialogAnswer::PrintToPdf, paper);
  const auto printer = dialog.printer();
  const qreal lineHeight = courierOn(*printer, 10).height;
  const PageLimits limits = pagedLimits(*printer);
  const int firstFit = int(std::floor(limits.first / lineHeight + 1e-9));
  const int laterFit = int(std::floor(limits.later / lineHeight + 1e-9));
  const qreal onePage = std::min(720.0, printer->pageLayout().paintRect(QPageLayout::Point).height() - 175);
  const int onePageFit = int(std::floor(onePage / lineHeight + 1e-9));
  if (lines >= kTwoPagesFull) {
    lines = firstFit + laterFit + (lines - kTwoPagesFull);
  } else if (lines >= kOnePageFull) {
    lines = onePageFit + (lines - kOnePageFull);
  }
  auto window = openWindow();
  calculate(*window, QStringLiteral("7"), QStringLiteral("120"));
  QStringList text;
  for (int n = 1; n <= lines; ++n) text << QStringLiteral("Line-%1").arg(n, 3, 10, QLatin1Char('0'));
  window->EditFldOut()->setPlainText(text.join(QLatin1Char('\n')) +
                                     QString(emptyLinesAfter, QLatin1Char('\n')));
  print(*window);
  const QList<PrintedPage> pages = readPages(dialog.files.value(0), *printer);

  const bool paged = lines > onePageFit;
  const int expectedPages = paged ? 1 + (lines - firstFit + laterFit - 1) / laterFit : 1;
  qInfo("%d lines of %.3f points: %d on the first page, %d on each later one; %lld pages printed", lines,
        lineHeight, firstFit, laterFit, qint64(pages.size()));
  QCOMPARE(pages.size(), expectedPages);
  QStringList printed;
  for (qsizetype i = 0; i < pages.size(); ++i) {
    const PrintedPage& page = pages[i];
    QCOMPARE(page.number, paged ? QStringLiteral("Page %1 of %2").arg(i + 1).arg(pages.size()) : QString());
    QStringList onPage;
    for (const Line& line : page.block) onPage << line.text();
    const qsizetype start = i == 0 ? 0 : firstFit + (i - 1) * laterFit;
    QCOMPARE(onPage, text.mid(start, i == 0 ? (paged ? firstFit : lines) : laterFit));
    const qreal top = page.origin.y() + (i == 0 ? 175 : 0);
    const qreal limit = !paged ? onePage : i == 0 ? limits.first : limits.later;
    QVERIFY(std::abs(page.block.first().box.top() - top) < kTolerance);
    QVERIFY(page.block.last().box.bottom() <= top + limit + 0.1);
    // The page number lies below the text, inside the printable area and a
    // quarter inch from the paper's edge.
    if (paged) {
      const qreal paperHeight = printer->pageLayout().fullRect(QPageLayout::Point).height();
      qInfo("page %lld: number from %.2f to %.2f points down the %.2f-point paper", qint64(i + 1),
            page.numberBox.top(), page.numberBox.bottom(), paperHeight);
      QVERIFY(page.numberBox.top() >= page.block.last().box.bottom());
      QVERIFY(page.numberBox.bottom() <= page.origin.y() + pagedBottom(*printer) + kTolerance);
      QVERIFY(page.numberBox.bottom() <= paperHeight - kEdgeClearance + kTolerance);
    }
    printed << onPage;
  }
  QCOMPARE(printed, text);
  QCOMPARE(pages.first().notice.size(), 1);
}

// Lines of different heights: the first page ends after the last line whose
// bottom, the line heights added up, lies within its block, and the next
// page starts with the line that did not fit. The line that first crosses
// the block's end is a large one that a small line in its place would not
// have crossed.
void TestPrint::mixedSizesKeepWholeLines() {
  DialogAnswer dialog(DialogAnswer::PrintToPdf);
  auto window = openWindow();
  calculate(*window, QStringLiteral("7"), QStringLiteral("120"));
  QTextEdit* output = window->EditFldOut();
  output->clear();
  const auto printer = dialog.printer();
  const qreal limit = pagedLimits(*printer).first;
  QTextCursor cursor(output->document());
  QStringList text;
  qreal bottom = 0;
  int fit = 0;
  const qreal small = courierOn(*printer, 10).height;
  const qreal large = courierOn(*printer, 24).height;
  for (int n = 1; n <= 80; ++n) {
    const qreal room = limit - bottom;
    const qreal size = (n % 7 == 0 || (room >= small && room < large)) ? 24 : 10;
    QTextCharFormat format;
    if (size != 10) format.setFontPointSize(size);
    if (n > 1) cursor.insertBlock();
    text << QStringLiteral("Line-%1").arg(n, 3, 10, QLatin1Char('0'));
    cursor.insertText(text.last(), format);
    bottom += courierOn(*printer, size).height;
    if (bottom <= limit) fit = n;
  }
  print(*window);
  const QList<PrintedPage> pages = readPages(dialog.files.value(0), *printer);
  QCOMPARE(pages.size(), 2);
  QStringList first;
  for (const Line& line : pages.first().block) first << line.text();
  qInfo("block limit %.2f points: %d lines of 10 and 24 points fit, %lld printed, last ends at %.3f", limit,
        fit, qint64(first.size()), pages.first().block.last().box.bottom() - pages.first().origin.y() - 175);
  QCOMPARE(first, text.mid(0, fit));
  QStringList second;
  for (const Line& line : pages.last().block) second << line.text();
  QCOMPARE(second, text.mid(fit));
}

void TestPrint::largestReportPrintedWhole_data() {
  QTest::addColumn<Paper>("paper");
  QTest::newRow("A4, 10-point margins") << Paper{};
  QTest::newRow("Letter, 7-point margins") << Paper{QPageSize(QPageSize::Letter), QMarginsF(7, 7, 7, 7)};
  QTest::newRow("Letter, half-inch margins")
      << Paper{QPageSize(QPageSize::Letter), QMarginsF(36, 36, 36, 36)};
  QTest::newRow("Legal, 4-point margins") << Paper{QPageSize(QPageSize::Legal), QMarginsF(4, 4, 4, 4)};
}

// The largest report, as the window shows it, is on paper whole: every
// word of it, in order, over the pages, none of which is without text. A
// page that goes on inside the table starts with the table's head (rule,
// column header, rule) at its top, then the rows that follow.
void TestPrint::largestReportPrintedWhole() {
  QFETCH(Paper, paper);
  DialogAnswer dialog(DialogAnswer::PrintToPdf, paper);
  auto window = openWindow();
  calculate(*window, QStringLiteral("100"), QStringLiteral("2500"));
  const QStringList report = wordsOf(window->EditFldOut()->toPlainText());
  print(*window);
  const auto printer = dialog.printer();
  const QList<PrintedPage> pages = readPages(dialog.files.value(0), *printer);
  QVERIFY(pages.size() > 1);
  const QStringList head = {QStringLiteral("+").repeated(60),
                            QStringLiteral("Eigenvalue # Random Eigenvalue Standard Error"),
                            QStringLiteral("+").repeated(60)};
  const QRegularExpression row(QStringLiteral("^\\d+ \\d\\.\\d{4} \\.\\d{4}$"));
  QStringList printed;
  for (qsizetype i = 0; i < pages.size(); ++i) {
    QList<Line> block = pages[i].block;
    QVERIFY2(!block.isEmpty(), qPrintable(QStringLiteral("page %1 holds no text").arg(i + 1)));
    if (i > 0 && std::any_of(block.begin(), block.end(),
                             [&row](const Line& l) { return row.match(l.text()).hasMatch(); })) {
      QVERIFY(block.size() > head.size());
      QStringList top;
      for (qsizetype j = 0; j < head.size(); ++j) top << block[j].text();
      QCOMPARE(top, head);
      QVERIFY(std::abs(block.first().box.top() - pages[i].origin.y()) < kTolerance);
      QVERIFY2(row.match(block[head.size()].text()).hasMatch(), qPrintable(block[head.size()].text()));
      block.remove(0, head.size());
    }
    for (const Line& line : block) printed << line.words;
  }
  qInfo("100 x 2500: %lld words on %lld pages", qint64(printed.size()), qint64(pages.size()));
  QCOMPARE(printed, report);
}

// A picture with two pixels to the point, as loaded for a high-resolution
// screen, is printed at its logical size too.
void TestPrint::doubleResolutionPictureAtItsOwnSize() {
  QImage image(QStringLiteral(VELMORA_PICTURE_DIR "/MainTitle@2x.png"));
  QVERIFY(!image.isNull());
  image.setDevicePixelRatio(2);
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("picture.pdf"));
  {
    velmora::gui::PageGraphics page(pdfPrinter(Paper{}, pdf));
    page.DrawPicture(std::make_shared<const QImage>(image), QPointF(70, 20));
  }
  const QList<QStringList> images = imagesIn(pdf);
  QCOMPARE(images.size(), 1);
  QCOMPARE(images.first().value(3).toInt(), image.width());
  const QSizeF placed = placedSize(images.first());
  qInfo("@2x picture: %d x %d pixels placed at %.2f x %.2f points", image.width(), image.height(),
        placed.width(), placed.height());
  QVERIFY(std::abs(placed.width() - image.deviceIndependentSize().width()) < kTolerance);
  QVERIFY(std::abs(placed.height() - image.deviceIndependentSize().height()) < kTolerance);
}

void TestPrint::emptyBlockAfterClear() {
  AlertRecorder alerts;
  DialogAnswer dialog(DialogAnswer::PrintToPdf);
  auto window = openWindow();
  calculate(*window, QStringLiteral("7"), QStringLiteral("120"));
  QTest::mouseClick(window->ClearBtn(), Qt::LeftButton);
  print(*window);
  QVERIFY(alerts.events.isEmpty());
  const auto printer = dialog.printer();
  const PrintedPage page = readPage(dialog.files.value(0), *printer);
  QCOMPARE(page.pages, 1);
  QCOMPARE(page.notice.size(), 1);
  QCOMPARE(page.notice.first().text(), velmora::gui::FromUtf8(velmora::kRightsNotice));
  QVERIFY(page.block.isEmpty());
  QCOMPARE(imagesIn(dialog.files.value(0)).size(), 1);
}

// The help text is printed whole, from its beginning.
void TestPrint::helpTextAfterHelpPicture() {
  AlertRecorder alerts;
  DialogAnswer dialog(DialogAnswer::PrintToPdf);
  auto window = openWindow();
  calculate(*window, QStringLiteral("7"), QStringLiteral("120"));
  QTest::mouseClick(window->Canvas2(), Qt::LeftButton);
  print(*window);
  QVERIFY(alerts.events.isEmpty());
  const auto printer = dialog.printer();
  const QList<PrintedPage> pages = readPages(dialog.files.value(0), *printer);
  QStringList printed;
  for (const PrintedPage& page : pages) {
    for (const Line& line : page.block) printed << line.words;
  }
  QCOMPARE(printed, wordsOf(velmora::gui::FromUtf8(velmora::kHelpText)));
  qInfo("help text: %lld words on %lld pages", qint64(printed.size()), qint64(pages.size()));
}

// The block keeps the output area's own styles, and printing leaves the
// output area's document as it was.
void TestPrint::outputStylesArePrinted() {
  DialogAnswer dialog(DialogAnswer::PrintToPdf);
  auto window = openWindow();
  calculate(*window, QStringLiteral("7"), QStringLiteral("120"));
  QTextEdit* output = window->EditFldOut();
  output->setHtml(QStringLiteral("<p>plain <span style=\"font-size:20pt\">large</span></p>"));
  const QString html = output->toHtml();
  const QFont font = output->document()->defaultFont();
  const qreal margin = output->document()->documentMargin();
  print(*window);
  QCOMPARE(output->toHtml(), html);
  QCOMPARE(output->document()->defaultFont(), font);
  QCOMPARE(output->document()->documentMargin(), margin);

  const auto printer = dialog.printer();
  const PrintedPage page = readPage(dialog.files.value(0), *printer);
  QCOMPARE(page.block.size(), 1);
  QCOMPARE(page.block.first().words, QStringList({"plain", "large"}));
  // Word boxes are as tall as the font is large: "plain" in the output
  // area's Courier 10, "large" at its own 20 points.
  QList<Word> words = readText(dialog.files.value(0)).value(0).words;
  const auto box = [&words](const QString& text) {
    const auto word = std::find_if(words.begin(), words.end(), [&](const Word& w) { return w.text == text; });
    return word == words.end() ? QRectF() : word->box;
  };
  const qreal plain = box(QStringLiteral("plain")).height();
  qInfo("plain %.3f, large %.3f points high", plain, box(QStringLiteral("large")).height());
  QVERIFY(std::abs(plain - courierOn(*printer, 10).height) < kTolerance);
  QVERIFY(std::abs(box(QStringLiteral("large")).height() / plain - 2.0) < 0.1);
}

// Each Print asks for the dialog once and prints one page; printing keeps
// the record of the calculation, so Print can be pressed again.
void TestPrint::onePagePerPrint() {
  AlertRecorder alerts;
  DialogAnswer dialog(DialogAnswer::PrintToPdf);
  auto window = openWindow();
  calculate(*window, QStringLiteral("12"), QStringLiteral("300"));
  print(*window);
  print(*window);
  QVERIFY(alerts.events.isEmpty());
  QCOMPARE(dialog.shown, 2);
  QCOMPARE(dialog.files.size(), 2);
  const auto printer = dialog.printer();
  for (const QString& file : dialog.files) {
    const PrintedPage page = readPage(file, *printer);
    QCOMPARE(page.pages, 1);
    QVERIFY(!page.block.isEmpty());
  }
  QCOMPARE(window->windowState().Vars, 12);
  QCOMPARE(window->windowState().Subs, 300);
}

QTEST_MAIN(TestPrint)
#include "test_print.moc"
