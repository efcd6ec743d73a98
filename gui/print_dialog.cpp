#include "gui/print_dialog.h"

#include <QPrintDialog>
#include <QPrinter>

namespace velmora::gui {
namespace {

// The file the user last printed to in this run: the dialog offers it again,
// as a person printing a second time expects.
QString& lastFile() {
  // cppcheck-suppress unassignedVariable ; set through the returned reference
  static QString file;
  return file;
}

std::unique_ptr<QPrinter> platformDialog() {
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  if (!lastFile().isEmpty()) printer->setOutputFileName(lastFile());
  QPrintDialog dialog(printer.get());
  if (dialog.exec() != QDialog::Accepted) return nullptr;
  lastFile() = printer->outputFormat() == QPrinter::PdfFormat ? printer->outputFileName() : QString();
  return printer;
}

PrinterDialog& installedDialog() {
  static PrinterDialog dialog;
  return dialog;
}

}  // namespace

std::unique_ptr<QPrinter> ShowPrinterDialog() {
  return installedDialog() ? installedDialog()() : platformDialog();
}

void SetPrinterDialog(PrinterDialog dialog) {
  installedDialog() = std::move(dialog);
}

}  // namespace velmora::gui
