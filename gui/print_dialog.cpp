#include "gui/print_dialog.h"

#include <QPrintDialog>
#include <QPrinter>

namespace velmora::gui {
namespace {

std::unique_ptr<QPrinter> platformDialog() {
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  QPrintDialog dialog(printer.get());
  if (dialog.exec() != QDialog::Accepted) return nullptr;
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
