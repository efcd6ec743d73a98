#include "studyoutput/study_print.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextDocument>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "report/answer_sentence.h"
#include "report/data_report.h"
#include "report/parallel_report.h"
#include "report/reference_wording.h"
#include "report/study_plot.h"
#include "report/text_format.h"

namespace velmora::studyoutput {
namespace {

// The document lays out in units of 1/96 inch, scaled to the printer.
constexpr double kUnitsPerInch = 96;
// The margins QTextDocument gives a printed page, 2 cm each side.
constexpr double kMarginInches = 2 / 2.54;
// The plot's image is drawn at no more than this resolution: finer than
// any print shows, and a page's image stays a few megabytes.
constexpr double kMostImageDpi = 300;
const QUrl kPlotUrl("velmora-study:plot");

// Names in the text come from the user's files in any bytes.
QString Html(const std::string& text) {
  return QString::fromStdString(report::PrintableText(text)).toHtmlEscaped();
}

// A row whose first `numbers` cells are numbers, set right so that their
// points line up.
QString Row(const std::vector<std::string>& cells, std::size_t numbers, const char* tag = "td") {
  QString row = "<tr>";
  for (std::size_t i = 0; i < cells.size(); ++i)
    row += QString("<%1 align=\"%2\">%3</%1>").arg(tag, i < numbers ? "right" : "left", Html(cells[i]));
  return row + "</tr>\n";
}

QString Table(const std::vector<std::string>& heading, const std::vector<std::vector<std::string>>& rows,
              std::size_t numbers) {
  QString table = "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">\n" + Row(heading, 0, "th");
  for (const std::vector<std::string>& row : rows) table += Row(row, numbers);
  return table + "</table>\n";
}

std::string Value(double value) {
  return report::FixedText(value, 4);
}

// A kind's table: per position the actual eigenvalue, the random mean and
// percentile, and whether each rule retains it.
QString KindTable(const analysis::StudyResult& study, const analysis::KindResult& result) {
  const std::string p = report::PercentileOrdinal(study.settings.percentile) + " percentile";
  std::vector<std::vector<std::string>> rows;
  if (!study.comparison) {
    for (std::size_t i = 0; i < result.simulated.mean.size(); ++i)
      rows.push_back(
          {std::to_string(i + 1), Value(result.simulated.mean[i]), Value(result.simulated.percentile[i])});
    return Table({"Position", "Random mean", "Random " + p}, rows, 3);
  }
  const auto retained = [](int count, std::size_t i) { return static_cast<int>(i) < count ? "retain" : "-"; };
  for (std::size_t i = 0; i < result.actual.size(); ++i) {
    rows.push_back({std::to_string(i + 1), Value(result.actual[i]), Value(result.randomMean[i]),
                    Value(result.simulated.percentile[i]), retained(result.retainedByMean, i),
                    retained(result.retainedByPercentile, i)});
  }
  return Table({"Position", "Actual", "Random mean", "Random " + p, "Mean rule", p + " rule"}, rows, 4);
}

QString CriteriaSection(const std::vector<criteria::CriterionResult>& results) {
  if (results.empty()) return {};
  std::vector<std::vector<std::string>> rows;
  rows.reserve(results.size());
  for (const criteria::CriterionResult& result : results) {
    rows.push_back(
        {result.name, result.retain ? std::to_string(*result.retain) : "-", result.reference, result.note});
  }
  return "<h2>Other criteria</h2>\n" + Table({"Criterion", "Retain", "Reference", "Note"}, rows, 0);
}

QString NotesSection(const analysis::StudyResult& study) {
  if (!study.data) return {};
  std::vector<std::string> notes;
  for (const std::string& warning : report::DataWarnings(*study.data)) notes.push_back("Warning: " + warning);
  for (const auto& more : {report::DataNotes(*study.data), report::CorrelationNotes(*study.data)})
    notes.insert(notes.end(), more.begin(), more.end());
  QString section = "<h2>Notes</h2>\n<p>" + Html("Actual eigenvalues of " + study.actualSource) + "</p>\n";
  for (const std::string& note : notes) section += "<p>" + Html(note) + "</p>\n";
  return section;
}

// The width the plot takes on the page, in the document's units.
double PlotWidth(const QPrinter& printer) {
  const double pageInches = printer.pageLayout().paintRect(QPageLayout::Inch).width();
  return std::max(1.0, (pageInches - 2 * kMarginInches) * kUnitsPerInch);
}

// The plot's SVG drawn as an image `width` units wide, at the printer's
// resolution up to kMostImageDpi, on white.
QImage PlotImage(const ExportedStudy& study, double width, int printerDpi) {
  QSvgRenderer renderer(
      QByteArray::fromStdString(report::StudyPlotSvg(*study.study, study.source.toStdString())));
  const QRectF box = renderer.viewBoxF();
  const double scale = std::min<double>(printerDpi, kMostImageDpi) / kUnitsPerInch;
  QImage image(QSize(static_cast<int>(std::ceil(width * scale)),
                     static_cast<int>(std::ceil(width * box.height() / box.width() * scale))),
               QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  renderer.render(&painter, QRectF(QPointF(0, 0), image.size()));
  return image;
}

}  // namespace

void PrintStudy(const ExportedStudy& study, QPrinter& printer) {
  if (study.study == nullptr) return;
  const analysis::StudyResult& result = *study.study;
  const double width = PlotWidth(printer);
  const std::vector<report::LaidOutPanel> panels =
      report::StudyPlotLayout(result, study.source.toStdString());
  const std::string title = study.study->data ? "Parallel analysis of " + study.source.toStdString()
                                              : std::string("Parallel analysis");
  QString html = "<h1>" + Html(title) + "</h1>\n<p>" + Html(report::SettingsLine(result)) + "</p>\n";
  if (const std::string answer = report::AnswerSentence(result); !answer.empty())
    html += "<p style=\"font-size: x-large\"><b>" + Html(answer) + "</b></p>\n";
  html += QString("<p><img src=\"%1\" width=\"%2\"></p>\n").arg(kPlotUrl.toString()).arg(std::floor(width));
  for (std::size_t i = 0; i < result.kinds.size() && i < panels.size(); ++i)
    html += "<h2>" + Html(panels[i].panel.title) + "</h2>\n" + KindTable(result, result.kinds[i]);
  html += CriteriaSection(result.criteria) + NotesSection(result);
  if (result.comparison) html += "<h2>Methods</h2>\n<p>" + Html(report::MethodsParagraph(result)) + "</p>\n";
  QTextDocument document;
  document.addResource(QTextDocument::ImageResource, kPlotUrl, PlotImage(study, width, printer.resolution()));
  document.setHtml(html);
  document.print(&printer);
}

}  // namespace velmora::studyoutput
