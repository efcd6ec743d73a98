#pragma once

#include <functional>
#include <memory>

class QPrinter;

namespace velmora::gui {

// The platform's print dialog, with no page setup of the program's own and
// no parent window, offering the file last printed to in this run. Returns
// the printer the user chose, ready for one job, or null when the user
// cancels.
std::unique_ptr<QPrinter> ShowPrinterDialog();

// What ShowPrinterDialog runs instead of the platform's dialog: a test hands
// in a printer that writes a file, or null for a cancelled dialog. An empty
// function restores the platform's dialog.
using PrinterDialog = std::function<std::unique_ptr<QPrinter>()>;
void SetPrinterDialog(PrinterDialog dialog);

}  // namespace velmora::gui
