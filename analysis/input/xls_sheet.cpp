/*
 * Reads one worksheet of a legacy Excel workbook through FreeXL into a ColumnTable. It opens the
 * file, refuses password-protected workbooks, lists the sheet names, lets ChosenSheet pick one,
 * and then walks every cell within that sheet's dimensions, row by row. Numbers, texts and date
 * cells go to SheetCells, which builds the table. FreeXL failures become InputError messages
 * through FreeXlReason, and the unique_ptr with Closer closes the handle on every path.
 */
#include "analysis/input/xls_sheet.h"

#include <freexl.h>

#include <memory>
#include <new>
#include <vector>

#include "analysis/base/input_error.h"
#include "analysis/input/sheet_dates.h"
#include "engine/number_forms.h"

namespace velmora::input {
namespace {

using analysis::InputError;

// Maps a FreeXL return code to the reason the InputError gives; a code without its own case is
// reported by number.
std::string FreeXlReason(int code) {
  switch (code) {
    case FREEXL_FILE_NOT_FOUND:
      return "it cannot be opened";
    case FREEXL_INSUFFICIENT_MEMORY:
      return "there is not enough memory to read it";
    case FREEXL_INVALID_CFBF_HEADER:
    case FREEXL_CFBF_EMPTY_FAT_CHAIN:
    case FREEXL_CFBF_ILLEGAL_FAT_ENTRY:
      return "it is not an Excel 97-2003 workbook, or it is damaged";
    case FREEXL_BIFF_INVALID_BOF:
    case FREEXL_BIFF_INVALID_SST:
    case FREEXL_BIFF_ILLEGAL_SST_INDEX:
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
      return "its workbook is damaged or of an unknown kind";
    case FREEXL_UNSUPPORTED_CHARSET:
      return "its character set cannot be read";
    default:
      return "reading it failed (FreeXL error " + std::to_string(code) + ")";
  }
}

// Deleter for the FreeXL handle; unique_ptr calls it only when the handle is not null.
struct Closer {
  void operator()(const void* handle) const { freexl_close(handle); }
};

// A date, date and time, or time cell as FreeXL gives it, in days.
std::optional<double> DateDays(int type, std::string_view text) {
  // Time-only cells are read as clock text into a fraction of a day; date and date-time cells go
  // through the ISO date parser.
  if (type == FREEXL_CELL_TIME) return DaysOfClock(text);
  return SerialOfIsoDate(text);
}

}  // namespace

ColumnTable ReadXlsSheet(const std::string& path, const SheetOptions& options) {
  const void* raw = nullptr;
  const int opened = freexl_open(path.c_str(), &raw);
  // The handle is owned before the result is checked, so a handle FreeXL returned along with a
  // failure is still closed.
  const std::unique_ptr<const void, Closer> handle(raw);
  if (opened != FREEXL_OK) throw InputError(FreeXlReason(opened));
  unsigned int info = 0;
  if (freexl_get_info(raw, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED) {
    throw InputError("it is protected by a password");
  }
  unsigned int count = 0;
  if (freexl_get_info(raw, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK) {
    throw InputError("its list of sheets cannot be read");
  }
  std::vector<std::string> names;
  // Indexes stop at 0xFFFF, the largest an unsigned short holds, because FreeXL takes the sheet
  // index as one.
  for (unsigned int i = 0; i < count && i <= 0xFFFF; ++i) {
    const char* name = nullptr;
    if (freexl_get_worksheet_name(raw, static_cast<unsigned short>(i), &name) != FREEXL_OK) {
      throw InputError("the name of its sheet " + std::to_string(i + 1) + " cannot be read");
    }
    names.emplace_back(name != nullptr ? name : "");
  }
  // The same index serves for the name in messages and for selecting the sheet in FreeXL.
  const std::size_t chosen = ChosenSheet(names, options.sheet);
  const std::string& sheet = names[chosen];
  unsigned int rows = 0;
  unsigned short columns = 0;
  if (freexl_select_active_worksheet(raw, static_cast<unsigned short>(chosen)) != FREEXL_OK ||
      freexl_worksheet_dimensions(raw, &rows, &columns) != FREEXL_OK) {
    throw InputError("sheet '" + sheet + "' cannot be read");
  }
  SheetCells cells(sheet, options);
  // Rows and columns are 0-based and cover the whole rectangle; cells of any other type, such as
  // empty ones, are skipped.
  for (unsigned int row = 0; row < rows; ++row) {
    for (unsigned int column = 0; column < columns; ++column) {
      FreeXL_CellValue cell;
      if (freexl_get_cell_value(raw, row, static_cast<unsigned short>(column), &cell) != FREEXL_OK) {
        throw InputError(CellPlaceName(sheet, row, column) + " cannot be read");
      }
      switch (cell.type) {
        case FREEXL_CELL_INT:
          cells.AddNumber(row, column, cell.value.int_value, false);
          break;
        case FREEXL_CELL_DOUBLE:
          cells.AddNumber(row, column, cell.value.double_value, false);
          break;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
          cells.AddText(row, column, cell.value.text_value != nullptr ? cell.value.text_value : "");
          break;
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME: {
          const std::string_view text = cell.value.text_value != nullptr ? cell.value.text_value : "";
          const auto days = DateDays(cell.type, text);
          // A date that cannot be turned into days refuses the whole sheet, naming the cell and
          // its text.
          if (!days)
            throw InputError(CellPlaceName(sheet, row, column) + " holds the date '" + std::string(text) +
                             "'");
          cells.AddNumber(row, column, *days, true);
          break;
        }
        default:
          break;  // empty
      }
    }
  }
  return cells.Table("Excel 97-2003 workbook, sheet '" + sheet + "'");
}

}  // namespace velmora::input
