/*
 * Checks how ReadDataFile chooses a reader from a file's bytes and its name, and how InflateGzip
 * inflates within a byte limit. Each row writes its content into a temporary directory through
 * Write and reads it back with Options. Every accepted file, whether text, gzip, xlsx or ods, must
 * come out as the same two-column table as kCsv, with a source description beginning as the row
 * expects. Every refused file must raise an InputError whose message gives the path, what the file
 * is, the formats that are read and a way on.
 */
#include <QtTest>

#include <cmath>
#include <fstream>
#include <string>

#include "analysis/base/input_error.h"
#include "analysis/input/data_file.h"
#include "analysis/input/foreign_file.h"
#include "analysis/input/gzip_text.h"
#include "tests/support/column_table_values.h"
#include "tests/support/gzip_test_files.h"
#include "tests/support/workbook_test_files.h"

// The choice of a data file's reader, by its content and its name:
// spreadsheets, gzip-compressed text, files of known kinds that are not
// read, and text; each checked through a file written here.

using namespace velmora::input;
using column_table_values::Names;
using column_table_values::Values;
using gzip_test_files::Gzipped;
using velmora::analysis::InputError;

// Lets std::string serve as a QTest data column and pass through QFETCH.
Q_DECLARE_METATYPE(std::string)

namespace {

// 1 << 20 sets the limit to 1,048,576 bytes. howToRaise is the hint text a reader may quote when a
// limit is passed.
DataFileOptions Options(std::string sheet = {}) {
  DataFileOptions options;
  options.mostBytes = std::uint64_t{1} << 20;
  options.howToRaise = "allow more with --max-file-mb N";
  options.sheet = std::move(sheet);
  return options;
}

// kCsv and both spreadsheet fixtures hold the same table, with columns a and b and rows (1, 2.5)
// and (3, 4); kCsvValues lists those values row by row.
const std::string kCsv = "a,b\n1,2.5\n3,4\n";
const QStringList kCsvNames{"a", "b"};
const QList<double> kCsvValues{1, 2.5, 3, 4};

// The workbook has a Notes sheet first and a Data sheet second, so the rows can reach the data
// either by the name "Data" or by the position "2". The header cells are inline strings.
std::string SheetXlsx() {
  using workbook_test_files::Xlsx;
  return Xlsx({{"Notes", "<row r=\"1\"><c r=\"A1\"><v>0</v></c></row>"},
               {"Data",
                "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>a</t></is></c>"
                "<c r=\"B1\" t=\"inlineStr\"><is><t>b</t></is></c></row>"
                "<row r=\"2\"><c r=\"A2\"><v>1</v></c><c r=\"B2\"><v>2.5</v></c></row>"
                "<row r=\"3\"><c r=\"A3\"><v>3</v></c><c r=\"B3\"><v>4</v></c></row>"}});
}

// The cells carry their numbers in office:value attributes, typed as float, while the header cells
// are strings in text:p elements.
std::string SheetOds() {
  const std::string header =
      "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>a</text:p>"
      "</table:table-cell><table:table-cell office:value-type=\"string\"><text:p>b</text:p>"
      "</table:table-cell></table:table-row>";
  const auto row = [](const char* x, const char* y) {
    return std::string("<table:table-row><table:table-cell office:value-type=\"float\" office:value=\"") + x +
           "\"/><table:table-cell office:value-type=\"float\" office:value=\"" + y + "\"/></table:table-row>";
  };
  // The Notes sheet is empty and comes first, as in the xlsx fixture.
  return workbook_test_files::Ods({{"Notes", ""}, {"Data", header + row("1", "2.5") + row("3", "4")}});
}

}  // namespace

class TestDataFile : public QObject {
  Q_OBJECT

 private slots:
  void readsEachFormat_data();
  void readsEachFormat();
  void refusesWithTheWayOn_data();
  void refusesWithTheWayOn();
  void inflatesWithinItsLimit_data();
  void inflatesWithinItsLimit();

 private:
  // Written in binary mode, so no line ends are translated. An empty path tells the caller that
  // the stream failed.
  QString Write(const QString& name, const std::string& content) {
    const QString path = dir_.filePath(name);
    std::ofstream file(path.toStdString(), std::ios::binary);
    file << content;
    return file ? path : QString();
  }
  // The directory lives as long as the test object, so every row writes into it. A name used
  // twice, such as scores.bin, is overwritten, because ofstream truncates.
  QTemporaryDir dir_;
};

// source is compared as a prefix of table.source. needsSheets marks the rows whose content comes
// from the workbook helpers.
void TestDataFile::readsEachFormat_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<std::string>("content");
  QTest::addColumn<QString>("sheet");
  QTest::addColumn<QString>("source");
  QTest::addColumn<bool>("needsSheets");
  QTest::newRow("text") << "plain.csv" << kCsv << ""
                        << "comma-separated text" << false;
  QTest::newRow("gzip text") << "plain.csv.gz" << Gzipped(kCsv) << ""
                             << "gzip-compressed comma-separated text" << false;
  // Two gzip members joined together, under a name that says nothing: the gzip must be found by
  // its content, and both members read, so the rows join into one table.
  QTest::newRow("gzip text of two members, any name")
      << "plain.dat" << Gzipped("a,b\n1,2.5\n") + Gzipped("3,4\n") << ""
      << "gzip-compressed comma-separated text" << false;
  QTest::newRow("xlsx by name") << "book.xlsx" << SheetXlsx() << "Data"
                                << "Excel workbook, sheet 'Data'" << true;
  QTest::newRow("xlsx by content") << "export.dat" << SheetXlsx() << "2"
                                   << "Excel workbook, sheet 'Data'" << true;
  QTest::newRow("xlsm") << "macros.xlsm" << SheetXlsx() << "Data"
                        << "Excel workbook, sheet 'Data'" << true;
  // OpenDocument content under an xlsx name: the expected source shows that the content decides
  // the reader, not the name.
  QTest::newRow("ods by content, misnamed") << "sheet.xlsx" << SheetOds() << "Data"
                                            << "OpenDocument spreadsheet, sheet 'Data'" << true;
  // A .xls name on plain text still gives the text reader.
  QTest::newRow("text named .xls") << "web-export.xls" << kCsv << ""
                                   << "comma-separated text" << false;
}

void TestDataFile::readsEachFormat() {
  QFETCH(QString, name);
  QFETCH(std::string, content);
  QFETCH(QString, sheet);
  QFETCH(QString, source);
  QFETCH(bool, needsSheets);
  // An empty workbook string stops the row here, before a read whose failure would say less.
  if (needsSheets && content.empty()) QFAIL("the fixture was not written");
  const QString path = Write(name, content);
  QVERIFY(!path.isEmpty());
  ColumnTable table;
  // Any refusal becomes a failure of the row, carrying the refusal's own message.
  try {
    table = ReadDataFile(path.toStdString(), Options(sheet.toStdString()));
  } catch (const InputError& refusal) {
    QFAIL(refusal.what());
  }
  QCOMPARE(Names(table), kCsvNames);
  QCOMPARE(Values(table), kCsvValues);
  QVERIFY2(QString::fromStdString(table.source).startsWith(source), table.source.c_str());
}

// The contents holding NUL bytes are built with an explicit length, since a std::string built from
// a bare char pointer would stop at the first NUL.
void TestDataFile::refusesWithTheWayOn_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<std::string>("content");
  QTest::addColumn<QString>("what");
  QTest::addColumn<QString>("wayOn");
  const QString fromR = "save it with write.csv(...) or haven::write_sav(...)";
  // A gzip body under an .rds name: the name alone picks this refusal.
  QTest::newRow("rds by name") << "scores.rds" << Gzipped("X\n") << "is R's saved data (.rds, .RData)"
                               << fromR;
  QTest::newRow("RData by name, any case")
      << "scores.RData" << std::string("RDX3\nX\n") << "is R's saved data" << fromR;
  // Eleven bytes are passed so that the trailing NULs are kept. The .bin name says nothing, so the
  // content must be what is recognised.
  QTest::newRow("R data by content") << "scores.bin" << std::string("RDX3\nX\n\0\0\0\3", 11)
                                     << "is R's saved data" << fromR;
  QTest::newRow("compressed R data by content")
      << "scores.gz" << Gzipped(std::string("RDX3\nX\n\0\0\0\3", 11)) << "is R's saved data" << fromR;
  QTest::newRow("SPSS output")
      << "results.spv" << workbook_test_files::ZipOf({{"META-INF/MANIFEST.MF", "x"}})
      << "is an SPSS output document (.spv), which holds tables and charts, not the data"
      << "save them as an SPSS system file (.sav)";
  // A ZIP that holds only a CSV is refused, not unpacked.
  QTest::newRow("ZIP without a workbook") << "data.zip" << workbook_test_files::ZipOf({{"data.csv", kCsv}})
                                          << "is a ZIP archive that holds no spreadsheet"
                                          << "unpack it and give the data file inside";
  QTest::newRow("PDF") << "table.dat" << std::string("%PDF-1.7\n") << "is a PDF document"
                       << "give the data as";
  // Five bytes are given explicitly because of the embedded NULs.
  QTest::newRow("other binary") << "scores.bin" << std::string("\x01\x02\0\0x", 5)
                                << "is not a text file, and of no format that is read"
                                << "save the data in one of those formats";
}

void TestDataFile::refusesWithTheWayOn() {
  QFETCH(QString, name);
  QFETCH(std::string, content);
  QFETCH(QString, what);
  QFETCH(QString, wayOn);
  const QString path = Write(name, content);
  QVERIFY(!path.isEmpty());
  QString refusal;
  try {
    ReadDataFile(path.toStdString(), Options());
  } catch (const InputError& error) {
    refusal = QString::fromStdString(error.what());
  }
  // The message must begin with the path in single quotes followed by the description, and must
  // then name the formats read, as FormatsRead lists them.
  QVERIFY2(refusal.startsWith("'" + path + "' " + what), qPrintable(refusal));
  QVERIFY2(refusal.contains("which Velmora Analysis does not read (it reads " +
                            QString::fromStdString(FormatsRead())),
           qPrintable(refusal));
  QVERIFY2(refusal.contains(wayOn), qPrintable(refusal));
}

void TestDataFile::inflatesWithinItsLimit_data() {
  QTest::addColumn<std::string>("compressed");
  QTest::addColumn<int>("mostBytes");
  QTest::addColumn<QString>("outcome");
  // 100,000 identical bytes compress to a short stream that inflates back to exactly 100,000
  // bytes.
  const std::string zeros(100'000, '0');
  const std::string whole = Gzipped(zeros);
  // A success is turned into its decimal size, so that both outcomes compare as prefixes of one
  // string below.
  QTest::newRow("within") << whole << 100'000 << "100000";
  // With the limit one byte below the inflated size, inflation is refused; the message writes the
  // limit with thousands separators and ends with the hint passed in.
  QTest::newRow("one byte beyond") << whole << 99'999
                                   << "it holds more than 99,999 bytes uncompressed, the limit; raise it";
  // The first half of a valid stream must be refused as cut short.
  QTest::newRow("cut short") << whole.substr(0, whole.size() / 2) << 100'000
                             << "its compressed data are cut short";
  // 18 bytes, given with their length because they contain NULs.
  QTest::newRow("damaged") << std::string("\x1f\x8b\x08\0\0\0\0\0\0\3garbage!", 18) << 100'000
                           << "its compressed data are damaged";
}

void TestDataFile::inflatesWithinItsLimit() {
  // Builds without zlib cannot inflate, so every row is skipped there.
  if (!CanReadGzip()) QSKIP("built without zlib");
  QFETCH(std::string, compressed);
  QFETCH(int, mostBytes);
  QFETCH(QString, outcome);
  QString result;
  try {
    result =
        QString::number(InflateGzip(compressed, static_cast<std::uint64_t>(mostBytes), "raise it").size());
  } catch (const InputError& error) {
    result = QString::fromStdString(error.what());
  }
  QVERIFY2(result.startsWith(outcome), qPrintable(result));
}

QTEST_APPLESS_MAIN(TestDataFile)
#include "test_data_file.moc"
