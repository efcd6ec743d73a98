/*
 * Checks the spreadsheet readers against known values. ReadSpreadsheetData turns .xlsx or .ods
 * bytes, built in memory by the Xlsx and Ods helpers from the XML fragments below, into a
 * ColumnTable. That table's names, values, column kinds and source label are compared with the
 * expected ones, and the values are listed row by row. IsDateFormat is checked on its own.
 * Refusals are checked by a phrase their message must contain, under small limits set in the test.
 * A legacy .xls file on disk is read through ReadSpreadsheetFile, and builds without FreeXL must
 * instead refuse it with advice.
 */
#include <QtTest>

#include <cmath>
#include <limits>
#include <string>

#include "analysis/base/input_error.h"
#include "analysis/input/spreadsheet_file.h"
#include "analysis/input/xlsx_styles.h"
#include "tests/support/column_table_values.h"
#include "tests/support/workbook_test_files.h"

// The spreadsheet readers: .xlsx and .ods workbooks written here by hand
// (their XML in the rows below), and an .xls written by python3-xlwt
// (data/make_legacy_workbook.py), read against the values they hold.

using namespace velmora::input;
using column_table_values::Names;
using column_table_values::Refusal;
using column_table_values::SameValues;
using column_table_values::Values;
using velmora::analysis::InputError;
using workbook_test_files::Ods;
using workbook_test_files::Xlsx;

// Registering std::string lets workbook bytes be a QTest data column and be fetched with QFETCH.
Q_DECLARE_METATYPE(std::string)

namespace {

// Expected values use NaN for cells that must read as missing.
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

// Spreadsheet serial days of dates, as spreadsheets count them.
constexpr double k20240115 = 45306.0;
constexpr double k20240229 = 45351.0;

// "t" for a text column, "d" for a date column, "n" for numbers.
QString Kinds(const ColumnTable& table) {
  // A text column counts as 't' even when it is also marked as a date.
  QString kinds;
  for (const Column& column : table.columns) kinds += column.text ? 't' : column.date ? 'd' : 'n';
  return kinds;
}

// A cell of an .xlsx sheet.
std::string Cell(const std::string& reference, const std::string& value, const std::string& attributes = {}) {
  // Attributes are appended straight after the reference, so callers pass them with a leading
  // space, as in " t=\"s\"".
  return "<c r=\"" + reference + "\"" + attributes + "><v>" + value + "</v></c>";
}

std::string Row(int number, const std::string& cells) {
  return "<row r=\"" + std::to_string(number) + "\">" + cells + "</row>";
}

// An .ods table cell of a number, and one of a text.
std::string OdsNumber(const std::string& value, const std::string& attributes = {}) {
  // Attributes here likewise need a leading space, e.g. a columns-repeated count.
  return "<table:table-cell office:value-type=\"float\" office:value=\"" + value + "\"" + attributes + "/>";
}
std::string OdsText(const std::string& text) {
  return "<table:table-cell office:value-type=\"string\"><text:p>" + text + "</text:p></table:table-cell>";
}
std::string OdsRow(const std::string& cells, const std::string& attributes = {}) {
  return "<table:table-row" + attributes + ">" + cells + "</table:table-row>";
}

// A header row of x and y in shared strings 0 and 1.
const std::string kHeaderStrings = "<si><t>x</t></si><si><r><t>y</t></r><rPh><t>phonetic</t></rPh></si>";
// A1 and B1 are shared-string cells holding indices 0 and 1. The second string is a rich-text run
// with phonetic text, and the expected name "y" shows that the phonetic part is left out.
const std::string kHeader = Row(1, Cell("A1", "0", " t=\"s\"") + Cell("B1", "1", " t=\"s\""));

// Cell styles 0-5: General, the built-in date 14, a custom date code, "0.00",
// elapsed hours "[h]:mm" and a quoted "d" that is no date.
const std::string kStyles =
    "<numFmts count=\"4\"><numFmt numFmtId=\"164\" formatCode=\"yyyy\\-mm\\-dd\"/>"
    "<numFmt numFmtId=\"165\" formatCode=\"0.00\"/><numFmt numFmtId=\"166\" formatCode=\"[h]:mm\"/>"
    "<numFmt numFmtId=\"167\" formatCode=\"0&quot;d&quot;\"/></numFmts>"
    "<cellStyleXfs count=\"1\"><xf numFmtId=\"14\"/></cellStyleXfs>"
    "<cellXfs count=\"6\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"164\"/><xf "
    "numFmtId=\"165\"/>"
    "<xf numFmtId=\"166\"/><xf numFmtId=\"167\"/></cellXfs>";

// An empty sheet name reads the first sheet, as choosesSheets shows; header defaults to true.
SheetOptions Options(bool header = true, std::string sheet = {}) {
  SheetOptions options;
  options.header = header;
  options.sheet = std::move(sheet);
  return options;
}

}  // namespace

class TestSpreadsheetFile : public QObject {
  Q_OBJECT

 private slots:
  void readsWorkbooks_data();
  void readsWorkbooks();
  void recognisesDateFormats_data();
  void recognisesDateFormats();
  void choosesSheets_data();
  void choosesSheets();
  void refusesWorkbooks_data();
  void refusesWorkbooks();
  void readsLegacyWorkbook();
  void refusesLegacyWorkbookSheets();
};

// The format travels as an int and is cast back to SpreadsheetFormat in the test.
void TestSpreadsheetFile::readsWorkbooks_data() {
  QTest::addColumn<std::string>("content");
  QTest::addColumn<int>("format");
  QTest::addColumn<bool>("header");
  QTest::addColumn<QStringList>("names");
  QTest::addColumn<QList<double>>("values");
  QTest::addColumn<QString>("kinds");
  const int xlsx = static_cast<int>(SpreadsheetFormat::Xlsx);
  const int ods = static_cast<int>(SpreadsheetFormat::Ods);

  // Numbers exactly as stored, whatever a format would show.
  QTest::newRow("xlsx stored numbers, shared-string names")
      << Xlsx({{"Data", kHeader +
                            Row(2, Cell("A2", "0.30000000000000004") + Cell("B2", "-1.5E-3", " s=\"3\"")) +
                            Row(3, Cell("A3", "12345678901234567") + Cell("B3", " 2 "))}},
              kHeaderStrings, kStyles)
      << xlsx << true << QStringList{"x", "y"} << QList<double>{0.1 + 0.2, -0.0015, 12345678901234567.0, 2.0}
      << "nn";
  // A row without r follows row 1 as row 2, and cells without r take A, B and C in turn. The empty
  // <c/> is missing, row 3 is absent, and row 4 has no A, so that cell is NaN. C has no header
  // cell, so its name is empty.
  QTest::newRow("xlsx empty cells missing, references left out")
      << Xlsx({{"Data", kHeader + "<row><c><v>1</v></c><c/><c><v>5</v></c></row>" +
                            Row(4, Cell("B4", "2") + Cell("C4", "6"))}},
              kHeaderStrings)
      << xlsx << true << QStringList{"x", "y", ""} << QList<double>{1, kNan, 5, kNan, 2, 6} << "nnn";
  // A formula is read by its cached value, an error cell (t="e") is missing, and a boolean true
  // reads as 1.
  QTest::newRow("xlsx formulas by their cached values, errors missing, booleans")
      << Xlsx({{"Data", kHeader +
                            Row(2, "<c r=\"A2\"><f>1+2</f><v>3</v></c>" + Cell("B2", "#DIV/0!", " t=\"e\"")) +
                            Row(3, Cell("A3", "1", " t=\"b\"") + "<c r=\"B3\"><f>A3*2</f><v>2</v></c>")}},
              kHeaderStrings)
      << xlsx << true << QStringList{"x", "y"} << QList<double>{3, kNan, 1, 2} << "nn";
  // Inline strings join their runs, so "sec" and "ond" give "second". "NA" reads as missing and
  // leaves column B numeric.
  QTest::newRow("xlsx inline strings and missing markers")
      << Xlsx({{"Data", Row(1,
                            "<c r=\"A1\" t=\"inlineStr\"><is><t>first</t></is></c>"
                            "<c r=\"B1\" t=\"inlineStr\"><is><r><t>sec</t></r><r><t>ond</t></r></is></c>") +
                            Row(2, Cell("A2", "4") + "<c r=\"B2\" t=\"inlineStr\"><is><t>NA</t></is></c>") +
                            Row(3, Cell("A3", "5") + Cell("B3", "7"))}})
      << xlsx << true << QStringList{"first", "second"} << QList<double>{4, kNan, 5, 7} << "nn";
  // A formula returning text (t="str") makes B a text column, so both B values, the 8 included,
  // read as NaN.
  QTest::newRow("xlsx text column, formula text")
      << Xlsx({{"Data", kHeader + Row(2, Cell("A2", "1") + Cell("B2", "P1", " t=\"str\"")) +
                            Row(3, Cell("A3", "2") + Cell("B3", "8"))}},
              kHeaderStrings)
      << xlsx << true << QStringList{"x", "y"} << QList<double>{1, kNan, 2, kNan} << "nt";
  // The table starts at C3 with row 3 as its header. Row 5 is absent, and row 6 has only D6, so C
  // is NaN there.
  QTest::newRow("xlsx leading empty rows and columns, blank rows skipped")
      << Xlsx({{"Data", Row(3, Cell("C3", "0", " t=\"s\"") + Cell("D3", "1", " t=\"s\"")) +
                            Row(4, Cell("C4", "1") + Cell("D4", "2")) + Row(6, Cell("D6", "3"))}},
              kHeaderStrings)
      << xlsx << true << QStringList{"x", "y"} << QList<double>{1, 2, kNan, 3} << "nn";
  // Row 3 comes before row 2 in the XML but is read after it; A2 is given twice, and its later
  // value 9 wins.
  QTest::newRow("xlsx rows out of order, a cell given twice keeps the last")
      << Xlsx({{"Data", kHeader + Row(3, Cell("A3", "5") + Cell("B3", "6")) +
                            Row(2, Cell("A2", "1") + Cell("B2", "2") + Cell("A2", "9"))}},
              kHeaderStrings)
      << xlsx << true << QStringList{"x", "y"} << QList<double>{9, 2, 5, 6} << "nn";
  // Without a header, row 1 is data and the columns are named V1 and V2.
  QTest::newRow("xlsx without header")
      << Xlsx({{"Data",
                Row(1, Cell("A1", "1") + Cell("B1", "2")) + Row(2, Cell("A2", "3") + Cell("B2", "4"))}})
      << xlsx << false << QStringList{"V1", "V2"} << QList<double>{1, 2, 3, 4} << "nn";
  // Numbers in the header row become names by their text, "2024" and "1.5".
  QTest::newRow("xlsx number names") << Xlsx({{"Data", Row(1, Cell("A1", "2024") + Cell("B1", "1.5")) +
                                                           Row(2, Cell("A2", "3") + Cell("B2", "4"))}})
                                     << xlsx << true << QStringList{"2024", "1.5"} << QList<double>{3, 4}
                                     << "nn";
  // Styles 1 (built-in 14), 2 (custom yyyy-mm-dd) and 4 ([h]:mm) make date columns, while 3
  // ("0.00") and 5 (quoted "d") stay numeric. Every value is kept as stored, e.g. 0.5 for the
  // elapsed time.
  QTest::newRow("xlsx date formats: built-in, custom, elapsed time; not numbers or quoted letters")
      << Xlsx({{"Data", Row(1, Cell("A1", "1") + Cell("B1", "2") + Cell("C1", "3") + Cell("D1", "4") +
                                   Cell("E1", "5")) +
                            Row(2, Cell("A2", "45306", " s=\"1\"") + Cell("B2", "45351", " s=\"2\"") +
                                       Cell("C2", "0.5", " s=\"4\"") + Cell("D2", "7", " s=\"3\"") +
                                       Cell("E2", "8", " s=\"5\""))}},
              {}, kStyles)
      << xlsx << true << QStringList{"1", "2", "3", "4", "5"}
      << QList<double>{k20240115, k20240229, 0.5, 7, 8} << "dddnn";
  // In a 1904 workbook the stored 45306 - 1462 = 43844 must read back as 45306; 1462 days are
  // added so that dates share the 1900 count.
  QTest::newRow("xlsx 1904 dates counted from 1899-12-30")
      << Xlsx({{"Data",
                Row(1, Cell("A1", "1") + Cell("B1", "2")) +
                    Row(2, Cell("A2", std::to_string(k20240115 - 1462), " s=\"1\"") + Cell("B2", "9"))}},
              {}, kStyles, "<workbookPr date1904=\"1\"/>")
      << xlsx << true << QStringList{"1", "2"} << QList<double>{k20240115, 9} << "dn";
  // A2 has a date style but A3 is a plain number, so the column is numeric; 45306 is kept as it
  // is.
  QTest::newRow("xlsx a date column with a number in it is no date column")
      << Xlsx({{"Data",
                Row(1, Cell("A1", "1")) + Row(2, Cell("A2", "45306", " s=\"1\"")) + Row(3, Cell("A3", "2"))}},
              {}, kStyles)
      << xlsx << true << QStringList{"1"} << QList<double>{k20240115, 2} << "n";

  // An .ods value is read from office:value and not from the displayed "12.5%"; a boolean true
  // reads as 1.
  QTest::newRow("ods values as stored, text, percentages, booleans")
      << Ods({{"Data",
               OdsRow(OdsText("x") + OdsText("y") + OdsText("z")) +
                   OdsRow(
                       OdsNumber("0.30000000000000004") +
                       "<table:table-cell office:value-type=\"percentage\" office:value=\"0.125\">"
                       "<text:p>12.5%</text:p></table:table-cell>"
                       "<table:table-cell office:value-type=\"boolean\" office:boolean-value=\"true\"/>")}})
      << ods << true << QStringList{"x", "y", "z"} << QList<double>{0.1 + 0.2, 0.125, 1} << "nnn";
  // The two repeated empty cells in the header give two unnamed columns. The 7 repeated over 4
  // columns and 2 rows gives eight values. The last run of over a million empty rows adds no row,
  // and no limit is hit.
  QTest::newRow("ods repeated cells and rows, empty runs")
      << Ods({{"Data", OdsRow(OdsText("a") + "<table:table-cell table:number-columns-repeated=\"2\"/>" +
                              OdsText("d")) +
                           OdsRow(OdsNumber("7", " table:number-columns-repeated=\"4\""),
                                  " table:number-rows-repeated=\"2\"") +
                           OdsRow("<table:table-cell table:number-columns-repeated=\"1024\"/>",
                                  " table:number-rows-repeated=\"1048570\"")}})
      << ods << true << QStringList{"a", "", "", "d"} << QList<double>{7, 7, 7, 7, 7, 7, 7, 7} << "nnnn";
  // The date 2024-01-15 reads as 45306 and PT12H as 0.5. 2024-02-29T06:00:00 reads as 45351.25 and
  // PT6H as 0.25. An error-typed cell is missing even though its office:value is 0. Annotations
  // add nothing to names or values, and the time column counts as a date column.
  QTest::newRow("ods dates and times, errors missing, annotations left aside")
      << Ods({{"Data",
               OdsRow(OdsText("when") + OdsText("time") +
                      "<table:table-cell office:value-type=\"string\"><text:p>v</text:p><office:annotation>"
                      "<text:p>a note</text:p></office:annotation></table:table-cell>") +
                   OdsRow("<table:table-cell office:value-type=\"date\" office:date-value=\"2024-01-15\"/>"
                          "<table:table-cell office:value-type=\"time\" office:time-value=\"PT12H00M00S\"/>"
                          "<table:table-cell office:value-type=\"float\" office:value=\"0\" "
                          "calcext:value-type=\"error\"><text:p>#DIV/0!</text:p></table:table-cell>") +
                   OdsRow("<table:table-cell office:value-type=\"date\" "
                          "office:date-value=\"2024-02-29T06:00:00\"/>"
                          "<table:table-cell office:value-type=\"time\" office:time-value=\"PT6H\"/>"
                          "<table:table-cell office:value-type=\"float\" office:value=\"3\">"
                          "<office:annotation><text:p>checked</text:p></office:annotation>"
                          "<text:p>3</text:p></table:table-cell>")}})
      << ods << true << QStringList{"when", "time", "v"}
      << QList<double>{k20240115, 0.5, kNan, k20240229 + 0.25, 0.25, 3} << "ddn";
  // text:s with c="2" gives two spaces, paragraphs join with a newline, and the covered cell
  // stands as an empty, unnamed column.
  QTest::newRow("ods text with spaces and paragraphs, covered cells")
      << Ods({{"Data",
               OdsRow(
                   "<table:table-cell office:value-type=\"string\"><text:p>a<text:s text:c=\"2\"/>b</text:p>"
                   "<text:p>c</text:p></table:table-cell><table:covered-table-cell/>" +
                   OdsText("y")) +
                   OdsRow(OdsNumber("1") + OdsNumber("2") + OdsNumber("3"))}})
      << ods << true << QStringList{"a  b\nc", "", "y"} << QList<double>{1, 2, 3} << "nnn";
}

void TestSpreadsheetFile::readsWorkbooks() {
  QFETCH(std::string, content);
  QFETCH(int, format);
  QFETCH(bool, header);
  QFETCH(QStringList, names);
  QFETCH(QList<double>, values);
  QFETCH(QString, kinds);
  // Guards against a data row whose helper returned no bytes.
  QVERIFY(!content.empty());
  const ColumnTable table =
      ReadSpreadsheetData(content, static_cast<SpreadsheetFormat>(format), Options(header));
  QCOMPARE(Names(table), names);
  const QList<double> read = Values(table);
  // QCOMPARE runs only when SameValues reports a difference, so the failure shows both lists.
  if (!SameValues(read, values)) QCOMPARE(read, values);
  QCOMPARE(Kinds(table), kinds);
}

// Ids below 164 are built-in formats and are judged with an empty code. Id 164 is custom, judged
// by its code: text, exponents, colours, quoted or escaped letters and padding are not dates,
// while a locale tag before date letters, AM/PM, elapsed hours, minutes with seconds and
// upper-case letters are.
void TestSpreadsheetFile::recognisesDateFormats_data() {
  QTest::addColumn<int>("id");
  QTest::addColumn<QString>("code");
  QTest::addColumn<bool>("date");
  QTest::newRow("General") << 0 << "" << false;
  QTest::newRow("built-in date") << 14 << "" << true;
  QTest::newRow("built-in time") << 21 << "" << true;
  QTest::newRow("built-in percent") << 10 << "" << false;
  QTest::newRow("text") << 164 << "@" << false;
  QTest::newRow("scientific") << 164 << "0.00E+00" << false;
  QTest::newRow("colour") << 164 << "[Red]0.00;[Blue]-0.00" << false;
  QTest::newRow("quoted days") << 164 << "#,##0 \"days\"" << false;
  QTest::newRow("escaped d") << 164 << "0\\d" << false;
  QTest::newRow("padding") << 164 << "0_);(0)" << false;
  QTest::newRow("locale and long date") << 164 << "[$-409]mmmm d, yyyy" << true;
  QTest::newRow("clock with AM/PM") << 164 << "h:mm AM/PM" << true;
  QTest::newRow("elapsed hours") << 164 << "[h]:mm" << true;
  QTest::newRow("minutes and seconds") << 164 << "mm:ss.0" << true;
  QTest::newRow("upper case") << 164 << "DD.MM.YYYY" << true;
}

void TestSpreadsheetFile::recognisesDateFormats() {
  QFETCH(int, id);
  QFETCH(QString, code);
  QFETCH(bool, date);
  QCOMPARE(IsDateFormat(static_cast<std::size_t>(id), code.toStdString()), date);
}

// With a header, each sheet's first cell names its column, so the expected name shows which sheet
// was read.
void TestSpreadsheetFile::choosesSheets_data() {
  QTest::addColumn<std::string>("content");
  QTest::addColumn<int>("format");
  QTest::addColumn<QString>("sheet");
  QTest::addColumn<QStringList>("names");
  QTest::addColumn<QString>("source");
  const std::vector<std::pair<std::string, std::string>> sheets = {
      {"First", Row(1, Cell("A1", "1")) + Row(2, Cell("A2", "2"))},
      {"Data 2", Row(1, Cell("A1", "5")) + Row(2, Cell("A2", "6"))},
      {"3", Row(1, Cell("A1", "8")) + Row(2, Cell("A2", "9"))}};
  const std::vector<std::pair<std::string, std::string>> tables = {
      {"First", OdsRow(OdsText("one")) + OdsRow(OdsNumber("1"))},
      {"Data 2", OdsRow(OdsText("two")) + OdsRow(OdsNumber("2"))},
      {"3", OdsRow(OdsText("three")) + OdsRow(OdsNumber("3"))}};
  const int xlsx = static_cast<int>(SpreadsheetFormat::Xlsx);
  const int ods = static_cast<int>(SpreadsheetFormat::Ods);
  // An empty sheet option reads the first sheet.
  QTest::newRow("xlsx first by default")
      << Xlsx(sheets) << xlsx << "" << QStringList{"1"} << "Excel workbook, sheet 'First'";
  QTest::newRow("xlsx by name") << Xlsx(sheets) << xlsx << "Data 2" << QStringList{"5"}
                                << "Excel workbook, sheet 'Data 2'";
  // Positions count from 1, so "2" picks 'Data 2' here and "1" picks 'First' in the .ods row.
  QTest::newRow("xlsx by position") << Xlsx(sheets) << xlsx << "2" << QStringList{"5"}
                                    << "Excel workbook, sheet 'Data 2'";
  // "3" is both a sheet name and a position, and the sheet named '3' wins over the third position.
  QTest::newRow("xlsx a name before a position")
      << Xlsx(sheets) << xlsx << "3" << QStringList{"8"} << "Excel workbook, sheet '3'";
  QTest::newRow("ods first by default")
      << Ods(tables) << ods << "" << QStringList{"one"} << "OpenDocument spreadsheet, sheet 'First'";
  QTest::newRow("ods by name") << Ods(tables) << ods << "Data 2" << QStringList{"two"}
                               << "OpenDocument spreadsheet, sheet 'Data 2'";
  QTest::newRow("ods by position") << Ods(tables) << ods << "1" << QStringList{"one"}
                                   << "OpenDocument spreadsheet, sheet 'First'";
}

void TestSpreadsheetFile::choosesSheets() {
  QFETCH(std::string, content);
  QFETCH(int, format);
  QFETCH(QString, sheet);
  QFETCH(QStringList, names);
  QFETCH(QString, source);
  const ColumnTable table = ReadSpreadsheetData(content, static_cast<SpreadsheetFormat>(format),
                                                Options(true, sheet.toStdString()));
  QCOMPARE(Names(table), names);
  QCOMPARE(QString::fromStdString(table.source), source);
}

// Each row gives the cell and entry-size limits and a phrase the refusal must contain; the test
// fixes the row limit at 100.
void TestSpreadsheetFile::refusesWorkbooks_data() {
  QTest::addColumn<std::string>("content");
  QTest::addColumn<int>("format");
  QTest::addColumn<int>("mostCells");
  QTest::addColumn<int>("mostEntryBytes");
  QTest::addColumn<QString>("reason");
  QTest::addColumn<QString>("sheet");
  const int xlsx = static_cast<int>(SpreadsheetFormat::Xlsx);
  const int ods = static_cast<int>(SpreadsheetFormat::Ods);
  const std::string two = Row(1, Cell("A1", "1")) + Row(2, Cell("A2", "2"));
  // The message names the missing sheet and lists those the workbook has.
  QTest::newRow("no such sheet") << Xlsx({{"Data", two}, {"More", two}}) << xlsx << 1000 << 1'000'000
                                 << "it has no sheet 'Other'; its 2 sheets are 'Data', 'More'"
                                 << "Other";
  // kHeaderStrings holds only strings 0 and 1, so index 7 lies beyond them.
  QTest::newRow("shared string beyond the table")
      << Xlsx({{"Data", two + Row(3, Cell("B3", "7", " t=\"s\""))}}, kHeaderStrings) << xlsx << 1000
      << 1'000'000 << "sheet 'Data', cell B3 refers to shared string '7', which the workbook does not hold"
      << "";
  QTest::newRow("no number where one is stored")
      << Xlsx({{"Data", two + Row(7, Cell("C7", "12abc"))}}) << xlsx << 1000 << 1'000'000
      << "sheet 'Data', cell C7 holds '12abc' where a number is stored"
      << "";
  // 100 bytes is less than the uncompressed size of a part here.
  QTest::newRow("a part larger than the limit") << Xlsx({{"Data", two}}) << xlsx << 1000 << 100
                                                << "bytes uncompressed, more than the limit of 100 bytes"
                                                << "";
  // Across these rows, mostCells 12 allows 4 filled cells, 1000 allows 333 and 300 allows 100. A1,
  // A2, A3 and B3 fill those 4 cells, so C3 is the fifth.
  QTest::newRow("more cells than can be held")
      << Xlsx({{"Data", two + Row(3, Cell("A3", "1") + Cell("B3", "2") + Cell("C3", "3"))}}) << xlsx << 12
      << 1'000'000 << "sheet 'Data', cell C3 is beyond the 4 filled cells that can be held"
      << "";
  // A1000 lies past the 100 rows the test allows.
  QTest::newRow("a cell beyond the rows read")
      << Xlsx({{"Data", two + Row(1000, Cell("A1000", "1"))}}) << xlsx << 1000 << 1'000'000
      << "sheet 'Data', cell A1000 lies beyond the 100 rows (subjects) that can be read"
      << "";
  // The <c> element is never closed, so the XML fails on its only line.
  QTest::newRow("malformed XML") << Xlsx({{"Data", "<row r=\"1\"><c r=\"A1\"><v>1</v></row>"}}) << xlsx
                                 << 1000 << 1'000'000
                                 << "its part 'xl/worksheets/sheet1.xml' is malformed XML at line 1"
                                 << "";
  // The workbook part declares a document type with an entity, and it is refused for that.
  QTest::newRow("an entity declaration")
      << workbook_test_files::ZipOf(
             {{"xl/workbook.xml", "<?xml version=\"1.0\"?><!DOCTYPE w [<!ENTITY a \"aaaa\">]><workbook/>"}})
      << xlsx << 1000 << 1'000'000 << "declares an XML document type"
      << "";
  QTest::newRow("an empty sheet") << Xlsx({{"Data", ""}}) << xlsx << 1000 << 1'000'000
                                  << "sheet 'Data' is empty"
                                  << "";
  // Plain CSV text given as .xlsx is not a ZIP archive.
  QTest::newRow("not a ZIP archive") << std::string("x,y\n1,2\n") << xlsx << 1000 << 1'000'000
                                     << "it is not a readable ZIP archive"
                                     << "";
  QTest::newRow("an archive without a workbook") << workbook_test_files::ZipOf({{"notes.txt", "hello"}})
                                                 << xlsx << 1000 << 1'000'000 << "it holds no Excel workbook"
                                                 << "";
  // 50 columns by 20 rows make a run of 1,000 cells, more than the 333 that mostCells 1000 allows.
  QTest::newRow("ods a repeated run beyond the cells held")
      << Ods({{"Data", OdsRow(OdsText("a")) + OdsRow(OdsNumber("1", " table:number-columns-repeated=\"50\""),
                                                     " table:number-rows-repeated=\"20\"")}})
      << ods << 1000 << 1'000'000
      << "sheet 'Data', cell A2 starts a run of 1,000 filled cells, more than the 333 that can be held"
      << "";
  // 2 columns by 90 rows make 180 cells, more than the 100 that mostCells 300 allows.
  QTest::newRow("ods repeated rows beyond the cells held")
      << Ods({{"Data", OdsRow(OdsText("a")) + OdsRow(OdsNumber("1", " table:number-columns-repeated=\"2\""),
                                                     " table:number-rows-repeated=\"90\"")}})
      << ods << 300 << 1'000'000
      << "sheet 'Data', cell A2 starts a run of 180 filled cells, more than the 100"
      << "";
  // February has no 30th, so the date is refused and not read as missing.
  QTest::newRow("ods a date that is none")
      << Ods({{"Data",
               OdsRow(OdsText("a")) +
                   OdsRow(
                       "<table:table-cell office:value-type=\"date\" office:date-value=\"2024-02-30\"/>")}})
      << ods << 1000 << 1'000'000 << "sheet 'Data', cell A2 holds '2024-02-30' where a date is stored"
      << "";
  // A content.xml alone, without a mimetype entry, is not taken for an OpenDocument spreadsheet.
  QTest::newRow("ods without its mimetype")
      << workbook_test_files::ZipOf(
             {{"content.xml", workbook_test_files::OdsContent({{"Data", OdsRow(OdsText("a"))}})}})
      << ods << 1000 << 1'000'000 << "it holds no OpenDocument spreadsheet"
      << "";
}

void TestSpreadsheetFile::refusesWorkbooks() {
  QFETCH(std::string, content);
  QFETCH(int, format);
  QFETCH(int, mostCells);
  QFETCH(int, mostEntryBytes);
  QFETCH(QString, reason);
  QFETCH(QString, sheet);
  SheetOptions options = Options(true, sheet.toStdString());
  options.limits.mostCells = static_cast<std::size_t>(mostCells);
  options.limits.mostEntryBytes = static_cast<std::uint64_t>(mostEntryBytes);
  // The row limit of 100 is what the A1000 row runs into.
  options.limits.mostRows = 100;
  const QString refusal =
      Refusal([&] { ReadSpreadsheetData(content, static_cast<SpreadsheetFormat>(format), options); });
  // Only a phrase is required, and the whole refusal is printed if it is absent.
  QVERIFY2(refusal.contains(reason), qPrintable(refusal));
}

void TestSpreadsheetFile::readsLegacyWorkbook() {
  // The .xls reader exists only in builds with FreeXL, so the test is skipped otherwise.
  if (!CanReadSpreadsheet(SpreadsheetFormat::Xls)) QSKIP("built without FreeXL");
  const ColumnTable table = ReadSpreadsheetFile(VELMORA_TEST_DATA_DIR "/legacy_workbook.xls",
                                                SpreadsheetFormat::Xls, Options(true, "Scores"));
  QCOMPARE(Names(table), (QStringList{"item1", "item2", "when", "code"}));
  // Four columns over three rows, row by row. The 'code' column is text, so its values are NaN,
  // and 'when' holds the two dates.
  const QList<double> expected{1, 2.5, k20240115, kNan, 3, kNan, k20240229, kNan, -4.25, 0.1, kNan, kNan};
  const QList<double> read = Values(table);
  if (!SameValues(read, expected)) QCOMPARE(read, expected);
  QCOMPARE(Kinds(table), QString("nndt"));
  QCOMPARE(QString::fromStdString(table.source), QString("Excel 97-2003 workbook, sheet 'Scores'"));
}

void TestSpreadsheetFile::refusesLegacyWorkbookSheets() {
  const QString path = VELMORA_TEST_DATA_DIR "/legacy_workbook.xls";
  // Without FreeXL the refusal must say .xls is not read and point to .xlsx.
  if (!CanReadSpreadsheet(SpreadsheetFormat::Xls)) {
    // Builds without FreeXL say how to read the sheet all the same.
    const QString refusal =
        Refusal([&] { ReadSpreadsheetFile(path.toStdString(), SpreadsheetFormat::Xls, Options(true, "")); });
    QVERIFY2(refusal.contains("does not read Excel 97-2003 workbooks") && refusal.contains("(.xlsx)"),
             qPrintable(refusal));
    return;
  }
  const QString refusal = Refusal(
      [&] { ReadSpreadsheetFile(path.toStdString(), SpreadsheetFormat::Xls, Options(true, "Missing")); });
  // The message starts with the quoted path and the format label, then lists the workbook's two
  // sheets.
  QVERIFY2(refusal.startsWith("'" + path +
                              "' (Excel 97-2003 workbook (.xls)): it has no sheet 'Missing'; its 2 "
                              "sheets are 'Notes', 'Scores'"),
           qPrintable(refusal));
}

QTEST_APPLESS_MAIN(TestSpreadsheetFile)
#include "test_spreadsheet_file.moc"
