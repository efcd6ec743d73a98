#include "study/study_outputs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

#include "study/data_files.h"
#include "studyoutput/study_print.h"

namespace velmora::study {
namespace {

using studyoutput::ExportForm;

// The ending of a form's files and what the name says they hold.
struct FormName {
  const char* suffix;
  const char* extension;
};

FormName NameOf(ExportForm form) {
  switch (form) {
    case ExportForm::ReportPdf:
      return {"report", "pdf"};
    case ExportForm::PlotSvg:
      return {"plot", "svg"};
    case ExportForm::PlotPng:
      return {"plot", "png"};
    case ExportForm::ResultsCsv:
      return {"results", "csv"};
    case ExportForm::ResultsJson:
      return {"results", "json"};
  }
  return {"results", "txt"};
}

}  // namespace

void PrintWithDialog(QWidget* parent, const studyoutput::ExportedStudy& study) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(QObject::tr("Parallel analysis of %1").arg(study.source));
  QPrintDialog dialog(&printer, parent);
  dialog.setWindowTitle(QObject::tr("Print the Report"));
  if (dialog.exec() != QDialog::Accepted) return;
  const QString target = printer.outputFileName();
  if (target.isEmpty()) {
    studyoutput::PrintStudy(study, printer);
    return;
  }
  // Printed to a file, the report goes through the export, which writes the
  // file whole through a temporary one and never over the data file, where
  // Qt's printer would write straight into whatever file was named.
  const QString problem = studyoutput::ExportStudy(study, ExportForm::ReportPdf, target);
  if (!problem.isEmpty()) QMessageBox::warning(parent, QObject::tr("Print"), problem);
}

QString ExportWithDialog(QWidget* parent, const studyoutput::ExportedStudy& study, ExportForm form) {
  const FormName name = NameOf(form);
  const QString extension = QString::fromLatin1(name.extension);
  const QFileInfo data(study.dataPath);
  const QString suggested =
      QStringLiteral("%1/%2-%3.%4")
          .arg(LastFolder(), data.completeBaseName(), QString::fromLatin1(name.suffix), extension);
  QString target =
      QFileDialog::getSaveFileName(parent, QObject::tr("Export"), suggested, studyoutput::ExportFilter(form));
  if (target.isEmpty()) return {};
  if (QFileInfo(target).suffix().isEmpty()) target += QLatin1Char('.') + extension;
  const QString problem = studyoutput::ExportStudy(study, form, target);
  if (!problem.isEmpty()) {
    QMessageBox::warning(parent, QObject::tr("Export"), problem);
    return {};
  }
  return target;
}

}  // namespace velmora::study
