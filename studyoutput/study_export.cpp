/*
 * Writes a study result to a file in one of five forms. ExportStudy refuses a missing result, a
 * folder or data-file target, and non-finite values. It then builds the whole content in memory
 * through Bytes and writes it through QSaveFile. Bytes sends the PDF through Qt's printer into a
 * temporary folder, the plots through RenderedPlot, and CSV and JSON through a string stream.
 */
#include "studyoutput/study_export.h"

#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QSaveFile>
#include <QTemporaryDir>
#include <filesystem>
#include <sstream>
#include <system_error>

#include "report/parallel_report.h"
#include "report/plot_image.h"
#include "report/study_plot.h"
#include "studyoutput/study_print.h"

namespace velmora::studyoutput {
namespace {

std::filesystem::path PathOf(const QString& name) {
  // Built from UTF-16 so the path needs no conversion through a narrow encoding.
  return {name.toStdU16String()};
}

// The report as the printer lays it out, written by Qt's PDF printer to a
// file of its own, then taken as bytes like every other form.
QByteArray ReportPdf(const ExportedStudy& study) {
  // The folder and the PDF in it are removed when this object is destroyed, so the bytes must be
  // read before returning.
  const QTemporaryDir folder;
  if (!folder.isValid()) throw std::runtime_error("cannot make a temporary folder for the PDF report");
  const QString name = folder.filePath("report.pdf");
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(name);
  printer.setDocName(QObject::tr("Parallel analysis of %1").arg(study.source));
  PrintStudy(study, printer);
  QFile file(name);
  if (!file.open(QIODevice::ReadOnly))
    throw std::runtime_error("the PDF report was not made: " + file.errorString().toStdString());
  return file.readAll();
}

QByteArray Bytes(const ExportedStudy& study, ExportForm form) {
  // Only the CSV and JSON cases fill this stream; the other cases return their bytes directly.
  std::ostringstream out;
  switch (form) {
    case ExportForm::ReportPdf:
      return ReportPdf(study);
    case ExportForm::PlotSvg:
    case ExportForm::PlotPng: {
      const std::string svg = report::StudyPlotSvg(*study.study, study.source.toStdString());
      return QByteArray::fromStdString(report::RenderedPlot(
          svg, form == ExportForm::PlotSvg ? report::PlotFormat::Svg : report::PlotFormat::Png));
    }
    case ExportForm::ResultsCsv:
      report::WriteCsv(*study.study, out);
      break;
    case ExportForm::ResultsJson:
      report::WriteJson(*study.study, out);
      break;
  }
  return QByteArray::fromStdString(out.str());
}

// Why the target may not be written, or nothing.
QString TargetProblem(const ExportedStudy& study, const QString& target) {
  if (QFileInfo(target).isDir()) return QObject::tr("it is a folder");
  std::error_code unknown;  // a target that does not exist yet is not the data file
  // With an error_code, equivalent reports false instead of throwing, so a target that does not
  // exist yet passes.
  if (!study.dataPath.isEmpty() &&
      std::filesystem::equivalent(PathOf(target), PathOf(study.dataPath), unknown))
    return QObject::tr("it is the data file being analysed; choose another name");
  return {};
}

}  // namespace

QString ExportStudy(const ExportedStudy& study, ExportForm form, const QString& target) {
  const QString cannot = QObject::tr("cannot write '%1': ").arg(target);
  if (study.study == nullptr) return cannot + QObject::tr("there is no result to write");
  if (const QString problem = TargetProblem(study, target); !problem.isEmpty()) return cannot + problem;
  // Checked before any bytes are built, so a result with non-finite values never produces a
  // partial file.
  if (const std::string fault = report::NonFiniteValue(*study.study); !fault.empty())
    return cannot + QString::fromStdString(fault);
  QByteArray bytes;
  try {
    // Building everything before opening the target means a failed build never touches the
    // existing file.
    bytes = Bytes(study, form);
  } catch (const std::exception& error) {
    return cannot + QString::fromStdString(error.what()) + QObject::tr("; the file was left as it was");
  }
  QSaveFile file(target);
  // commit renames the temporary file over the target only after every byte is written. The reason
  // is read before cancelWriting discards the temporary file.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    const QString reason = file.errorString();
    file.cancelWriting();
    return cannot + reason + QObject::tr("; the file was left as it was");
  }
  return {};
}

QString ExportFilter(ExportForm form) {
  switch (form) {
    case ExportForm::ReportPdf:
      return QObject::tr("PDF report (*.pdf)");
    case ExportForm::PlotSvg:
      return QObject::tr("SVG plot (*.svg)");
    case ExportForm::PlotPng:
      return QObject::tr("PNG plot (*.png)");
    case ExportForm::ResultsCsv:
      return QObject::tr("CSV results (*.csv)");
    case ExportForm::ResultsJson:
      return QObject::tr("JSON results (*.json)");
  }
  // Reached only for a value outside the enum, which gets an empty filter.
  return {};
}

}  // namespace velmora::studyoutput
