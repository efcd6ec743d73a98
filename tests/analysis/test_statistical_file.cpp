/*
 * Checks the statistical-file reader against files that a test helper writes in six formats. It
 * covers four things. Formats must be recognised from the leading bytes alone. Values, missing
 * cells and their markers must come through. Limits, damaged files and foreign files must be
 * refused with a message that starts with the path. Display formats must mark a variable as a
 * date, a time or a number. Each data-driven slot pairs a *_data function, which adds named rows,
 * with a test that fetches one row at a time through QFETCH and runs once per row.
 */
#include <QtTest>

#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <limits>

#include "analysis/base/input_error.h"
#include "analysis/input/statistical_dates.h"
#include "analysis/input/statistical_file.h"
#include "tests/support/statistical_test_files.h"

// The reader of SPSS, Stata and SAS data files, on files written with
// ReadStat's own writer.

using velmora::analysis::InputError;
using velmora::input::ColumnTable;
using velmora::input::StatisticalFormat;
using velmora::input::StatisticalLimits;

// Registers StatisticalFormat as a metatype so that QTest::addColumn and QFETCH can carry it as a
// column type in the data-driven slots.
Q_DECLARE_METATYPE(StatisticalFormat)

namespace {

// Stands for a missing cell in expected values. NaN never equals itself, so every comparison
// involving it goes through SameValues rather than operator==.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Equal, with NaN (a missing value) equal to NaN.
bool SameValues(const std::vector<double>& actual, const std::vector<double>& expected) {
  if (actual.size() != expected.size()) return false;
  for (std::size_t i = 0; i < actual.size(); ++i) {
    // When the expected value is NaN, the actual value must be some NaN; otherwise plain equality
    // applies, so an actual NaN against a number fails. Example: {1, NaN} matches {1, NaN} but not
    // {1, 0}, and {1, 0} does not match an expected {1, NaN}.
    if (std::isnan(expected[i]) ? !std::isnan(actual[i]) : actual[i] != expected[i]) return false;
  }
  return true;
}

// Renders the values read for a QVERIFY2 message, so a failed comparison shows the whole column as
// the reader returned it.
QString Values(const std::vector<double>& values) {
  QStringList list;
  for (const double v : values) list << QString::number(v);
  return list.join(", ");
}

// Runs `read` at once and returns the InputError's message, or the word "accepted" if it returns
// normally. Exceptions of any other type are not caught here and reach the test framework as
// errors.
QString RefusalOf(const std::function<void()>& read) {
  try {
    read();
  } catch (const InputError& error) {
    return QString::fromUtf8(error.what());
  }
  return "accepted";
}

// Writes `content` under `name` in `dir` and returns the path. A failed open is not reported: the
// path comes back whether or not the bytes were written.
QString SaveFile(const QTemporaryDir& dir, const QString& name, const std::string& content) {
  QString path = dir.filePath(name);
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) file.write(content.data(), static_cast<qint64>(content.size()));
  return path;
}

// Columns shared by the per-format tests: the format and its usual extension, giving six rows, one
// per format.
void AddFormatRows() {
  QTest::addColumn<StatisticalFormat>("format");
  QTest::addColumn<QString>("extension");
  QTest::newRow("SPSS .sav") << StatisticalFormat::SpssSystem << ".sav";
  QTest::newRow("SPSS .zsav") << StatisticalFormat::SpssCompressedSystem << ".zsav";
  QTest::newRow("SPSS .por") << StatisticalFormat::SpssPortable << ".por";
  QTest::newRow("Stata .dta") << StatisticalFormat::Stata << ".dta";
  QTest::newRow("SAS .sas7bdat") << StatisticalFormat::Sas << ".sas7bdat";
  QTest::newRow("SAS .xpt") << StatisticalFormat::SasTransport << ".xpt";
}

}  // namespace

class TestStatisticalFile : public QObject {
  Q_OBJECT

 private slots:
  void readsValuesAndMissing_data();
  void readsValuesAndMissing();
  void recognisesFormats_data();
  void recognisesFormats();
  void refusesWhatItCannotRead_data();
  void refusesWhatItCannotRead();
  void marksDateAndTimeVariables_data();
  void marksDateAndTimeVariables();
  void namesTheTimingOfFormats_data();
  void namesTheTimingOfFormats();
};

void TestStatisticalFile::readsValuesAndMissing_data() {
  AddFormatRows();
}

void TestStatisticalFile::readsValuesAndMissing() {
  QFETCH(StatisticalFormat, format);
  QFETCH(QString, extension);
  // The helper must produce a non-empty file, and RecogniseStatisticalFile must then name the same
  // format from the bytes alone.
  const std::string content = statistical_test_files::WriteFile(format);
  QVERIFY(!content.empty());
  QCOMPARE(velmora::input::RecogniseStatisticalFile(content), std::optional(format));

  // From memory, and from a file whose name says nothing of its format.
  QTemporaryDir dir;
  // The name "survey.data" carries none of the formats' extensions, so ReadStatisticalFile has to
  // find the format from the content.
  const QString path = SaveFile(dir, "survey.data", content);
  // Both tables go through the same checks. The in-memory read is told the format; the file read
  // has to find it. {} asks for default limits.
  for (const ColumnTable& table : {velmora::input::ReadStatisticalData(content, format, {}),
                                   velmora::input::ReadStatisticalFile(path.toStdString(), {})}) {
    QCOMPARE(table.rows, std::size_t{5});
    QCOMPARE(table.columns.size(), std::size_t{3});
    QCOMPARE(table.columns[0].name, std::string("SCORE"));
    QCOMPARE(table.columns[1].name, std::string("LEVEL"));
    QCOMPARE(table.columns[2].name, std::string("ID"));
    // The declared missing score (-99, .a or .A) and the system-missing one.
    const std::vector<double> score = {1.5, kNaN, 3.25, kNaN, -2};
    // QVERIFY2 prints the values actually read when they differ from the five expected.
    QVERIFY2(SameValues(table.columns[0].values, score), qPrintable(Values(table.columns[0].values)));
    // Only the SPSS formats declare a range of missing values (90-99).
    const double second = statistical_test_files::IsSpss(format) ? kNaN : 95;
    // Case 2 of LEVEL holds 95. That is inside the declared 90-99 range for the SPSS formats, so
    // it must be missing there, and it is an ordinary value in the others.
    QVERIFY2(SameValues(table.columns[1].values, {7, second, 8, 9, 10}),
             qPrintable(Values(table.columns[1].values)));
    // The numeric SCORE and LEVEL are not text. ID is text, and a text column's values are all
    // NaN, five of them here.
    QVERIFY(!table.columns[0].text && !table.columns[1].text);
    QVERIFY(table.columns[2].text);
    QVERIFY(SameValues(table.columns[2].values, std::vector<double>(5, kNaN)));
    // The table's source description must begin with the format's display name as
    // StatisticalFormatName gives it.
    QVERIFY2(
        QString::fromStdString(table.source).startsWith(velmora::input::StatisticalFormatName(format).data()),
        table.source.c_str());
    // The markers of the missing cells, as the file gave them: SPSS's
    // declared code and range, Stata's and SAS's special missing values,
    // and every format's system-missing value.
    QVERIFY(table.ownMissingMarkers);
    const bool spss = statistical_test_files::IsSpss(format);
    // The non-SPSS formats give the declared missing score as a special missing value, lower-case
    // in Stata and upper-case in SAS; the SPSS rows do not use this tag.
    const std::string tag = format == StatisticalFormat::Stata ? ".a" : ".A";
    // Markers are listed per column, declared first and then system-missing. LEVEL has a marker
    // only in the SPSS formats, and the text column ID has none.
    QCOMPARE(table.columns[0].missingMarkers,
             (std::vector<std::string>{spss ? "declared -99" : tag, "system-missing"}));
    QCOMPARE(table.columns[1].missingMarkers,
             spss ? std::vector<std::string>{"declared 90 to 99"} : std::vector<std::string>{});
    QVERIFY(table.columns[2].missingMarkers.empty());
  }
  // The extension alone, when the content shows no format: the file is
  // still read as what its name says, and a damaged one refused as such.
  QCOMPARE(velmora::input::StatisticalFormatOfName(("X" + extension.toUpper()).toStdString()),
           std::optional(format));
}

void TestStatisticalFile::recognisesFormats_data() {
  QTest::addColumn<QByteArray>("start");
  QTest::addColumn<int>("format");  // -1: none
  // Each row is only the first bytes of a file, and recognition must decide from this prefix
  // without the rest of a file.
  QTest::newRow("SPSS system") << QByteArray("$FL2@(#) IBM SPSS STATISTICS")
                               << int(StatisticalFormat::SpssSystem);
  QTest::newRow("SPSS compressed") << QByteArray("$FL3@(#) IBM SPSS STATISTICS")
                                   << int(StatisticalFormat::SpssCompressedSystem);
  QTest::newRow("Stata 117 and later")
      << QByteArray("<stata_dta><header><release>118") << int(StatisticalFormat::Stata);
  QTest::newRow("Stata 114, low byte first")
      << QByteArray("\x72\x02\x01\x00\x03", 5) << int(StatisticalFormat::Stata);
  QTest::newRow("Stata 104, high byte first")
      << QByteArray("\x68\x01\x01\x00", 4) << int(StatisticalFormat::Stata);
  // Each of these two rows differs from an accepted Stata start in a single byte and must not be
  // taken for Stata.
  QTest::newRow("not Stata: byte order 3") << QByteArray("\x72\x03\x01\x00", 4) << -1;
  QTest::newRow("not Stata: version 116") << QByteArray("\x74\x02\x01\x00", 4) << -1;
  // Twelve zero bytes and then a fixed sequence, 32 bytes in all, given with an explicit length
  // because of the embedded NULs.
  QTest::newRow("SAS data set")
      << QByteArray(
             "\0\0\0\0\0\0\0\0\0\0\0\0\xc2\xea\x81\x60\xb3\x14\x11\xcf\xbd\x92\x08\x00"
             "\x09\xc7\x31\x8c\x18\x1f\x10\x11",
             32)
      << int(StatisticalFormat::Sas);
  // Two transport headers that differ only in the name within the library header record; both must
  // be recognised.
  QTest::newRow("SAS transport") << QByteArray("HEADER RECORD*******LIBRARY HEADER RECORD!!!!!!!000000")
                                 << int(StatisticalFormat::SasTransport);
  QTest::newRow("SAS transport 8") << QByteArray("HEADER RECORD*******LIBV8   HEADER RECORD!!!!!!!000000")
                                   << int(StatisticalFormat::SasTransport);
  // Without line breaks the tag starts at byte 456 (200 + 256). Here two CR LF pairs push it to
  // byte 460 in the raw bytes, so the recogniser must not count line breaks.
  QTest::newRow("portable, lines broken")
      << QByteArray(200, 'A') + "\r\n" + QByteArray(256, '0') + "\r\nSPSSPORT"
      << int(StatisticalFormat::SpssPortable);
  QByteArray lines;  // the same header in 80-byte lines ending in LF
  const QByteArray header = QByteArray(200, 'A') + QByteArray(256, '0') + "SPSSPORTA";
  // Cuts the 465-byte header into lines of at most 80 bytes, each followed by LF: six lines, the
  // last of 65 bytes.
  for (qsizetype at = 0; at < header.size(); at += 80) lines += header.mid(at, 80) + "\n";
  QTest::newRow("portable, 80-byte lines") << lines << int(StatisticalFormat::SpssPortable);
  // With no line breaks, the tag must start at exactly byte 456. Here 457 and 455 leading bytes
  // put it one place off either way, and both must be refused.
  QTest::newRow("portable tag a byte late") << QByteArray(457, '0') + "SPSSPORT" << -1;
  QTest::newRow("portable tag a byte early") << QByteArray(455, '0') + "SPSSPORT" << -1;
  // The tag appears in text but away from the header position. The 150 data rows make the text
  // long enough to reach byte 456, where there is no tag.
  QTest::newRow("CSV naming a column by the portable tag")
      << QByteArray("id,SPSSPORT,score\n") + QByteArray("1,2,3\n").repeated(150) << -1;
  QTest::newRow("CSV") << QByteArray("score,level\n1,2\n") << -1;
  // Empty input must give no format rather than an error.
  QTest::newRow("empty") << QByteArray() << -1;
}

void TestStatisticalFile::recognisesFormats() {
  QFETCH(QByteArray, start);
  QFETCH(int, format);
  const auto found = velmora::input::RecogniseStatisticalFile(start.toStdString());
  // No format maps to -1, so the expected column can be a plain int.
  QCOMPARE(found ? int(*found) : -1, format);
}

void TestStatisticalFile::refusesWhatItCannotRead_data() {
  QTest::addColumn<QString>("file");  // a format's name and how the file is made
  QTest::addColumn<QString>("message");
  // refusesWhatItCannotRead matches the file column by prefix or by whole text. Each message is a
  // substring that the refusal must contain after its quoted path.
  QTest::newRow("more cases than allowed, declared")
      << "sav, 7 cases, at most 6"
      << "it has more than 6 cases (subjects); at most 6 can be read";
  // A .sav and a .por of seven cases against a limit of six must both give this same message.
  QTest::newRow("more cases than allowed, not declared")
      << "por, 7 cases, at most 6"
      << "it has more than 6 cases (subjects); at most 6 can be read";
  QTest::newRow("more variables than allowed") << "dta, at most 2 variables"
                                               << "it has 3 variables; at most 2 can be read";
  // Worked numbers: 5 cases times 3 variables is 15 values, one over the limit of 14.
  QTest::newRow("more values than allowed")
      << "sas7bdat, at most 14 values"
      << "its 5 cases of 3 variables are 15 values; at most 14 can be held";
  QTest::newRow("more values than allowed, not declared")
      << "xpt, at most 14 values"
      << "its 5 cases of 3 variables are 15 values; at most 14 can be held";
  // Only the start of the message is fixed; the reader's own error text follows the colon.
  QTest::newRow("damaged") << "sav cut in half"
                           << "reading it as SPSS system file (.sav) failed: ";
  QTest::newRow("infinite number") << "sav with infinity"
                                   << "case 1 of variable 1 ('SCORE') holds an infinite number";
  QTest::newRow("too large") << "sav, at most 100 bytes"
                             << "more than the limit of 100 bytes; allow more with --max";
  // With a .csv name and CSV content, no format is tried, and the file is refused as not a data
  // file.
  QTest::newRow("not a statistical file") << "csv"
                                          << "is not an SPSS, Stata or SAS data file";
  // With a .dta name and CSV content, the name makes the reader try Stata, so the refusal is a
  // failed Stata read.
  QTest::newRow("named .dta, holding text") << "text named .dta"
                                            << "reading it as Stata data file (.dta) failed: ";
}

void TestStatisticalFile::refusesWhatItCannotRead() {
  QFETCH(QString, file);
  QFETCH(QString, message);
  using statistical_test_files::WriteFile;
  StatisticalLimits limits;
  // Only the too-large row checks this text; its expected message ends with the "--max" start of
  // it.
  limits.howToRaise = "allow more with --max-file-mb N";
  std::string content;
  QString name = "data.bin";
  // Any file column matched by none of the branches, here "text named .dta", falls to the final
  // else.
  if (file.startsWith("sav, 7 cases")) {
    content = WriteFile(StatisticalFormat::SpssSystem, 7);
    limits.mostRows = 6;
  } else if (file.startsWith("por, 7 cases")) {
    content = WriteFile(StatisticalFormat::SpssPortable, 7);
    limits.mostRows = 6;
  } else if (file.startsWith("dta")) {
    content = WriteFile(StatisticalFormat::Stata);
    limits.mostColumns = 2;
  } else if (file.startsWith("sas7bdat")) {
    content = WriteFile(StatisticalFormat::Sas);
    limits.mostCells = 14;
  } else if (file.startsWith("xpt")) {
    content = WriteFile(StatisticalFormat::SasTransport);
    limits.mostCells = 14;
  } else if (file == "sav cut in half") {
    content = WriteFile(StatisticalFormat::SpssSystem);
    // The halved file must still be taken for .sav, since the expected refusal is a failed SPSS
    // read.
    content.resize(content.size() / 2);
  } else if (file == "sav with infinity") {
    // The third argument puts an infinite value into the data; the expected message places it at
    // case 1 of SCORE.
    content = WriteFile(StatisticalFormat::SpssSystem, 5, std::numeric_limits<double>::infinity());
  } else if (file.startsWith("sav, at most 100 bytes")) {
    content = WriteFile(StatisticalFormat::SpssSystem);
    // 100 bytes is below the written file's size, so the size limit is what refuses it.
    limits.mostBytes = 100;
  } else if (file == "csv") {
    content = "score,level\n1,2\n";
    name = "data.csv";
  } else {
    content = "score,level\n1,2\n";
    name = "data.dta";
  }
  QVERIFY(!content.empty());
  QTemporaryDir dir;
  const QString path = SaveFile(dir, name, content);
  // The lambda captures `path` and `limits` by reference; RefusalOf calls it before either goes
  // out of scope.
  const QString refusal = RefusalOf([&] { velmora::input::ReadStatisticalFile(path.toStdString(), limits); });
  // Every refusal must begin with the file's path in single quotes, before the reason.
  QVERIFY2(refusal.startsWith("'" + path + "'"), qPrintable(refusal));
  QVERIFY2(refusal.contains(message), qPrintable(refusal));
}

// "date", "time" or "number", as a column read from a file is marked.
QString Timing(const velmora::input::Column& column) {
  // A column is a time only when it is marked both date and clock. A clock mark without the date
  // mark still reads as a number.
  return column.date ? (column.clock ? "time" : "date") : "number";
}

void TestStatisticalFile::marksDateAndTimeVariables_data() {
  QTest::addColumn<StatisticalFormat>("format");
  QTest::addColumn<QString>("display");  // the variable's display format, as its program writes it
  QTest::addColumn<double>("value");
  QTest::addColumn<QString>("timing");
  const auto sav = StatisticalFormat::SpssSystem;
  const auto dta = StatisticalFormat::Stata;
  const auto sas = StatisticalFormat::Sas;
  const auto xpt = StatisticalFormat::SasTransport;
  // SPSS counts seconds since 1582-10-14, Stata and SAS days (or seconds,
  // milliseconds) since 1960-01-01.
  QTest::newRow("SPSS DATE11") << sav << "DATE11" << 13'000'000'000.0 << "date";
  QTest::newRow("SPSS ADATE10") << sav << "ADATE10" << 13'000'000'000.0 << "date";
  QTest::newRow("SPSS DATETIME20") << sav << "DATETIME20" << 13'000'000'000.0 << "date";
  QTest::newRow("SPSS TIME8") << sav << "TIME8" << 3600.0 << "time";
  QTest::newRow("SPSS F8.2") << sav << "F8.2" << 3.5 << "number";
  QTest::newRow("SPSS WKDAY3 (a weekday 1-7)") << sav << "WKDAY3" << 3.0 << "number";
  QTest::newRow("SPSS .por DATE11") << StatisticalFormat::SpssPortable << "DATE11" << 13'000'000'000.0
                                    << "date";
  QTest::newRow("Stata %td") << dta << "%td" << 21'000.0 << "date";
  QTest::newRow("Stata %tc") << dta << "%tc" << 1.8e12 << "date";
  // A %td format followed by a display mask must still be a date.
  QTest::newRow("Stata %tdDD/NN/CCYY") << dta << "%tdDD/NN/CCYY" << 21'000.0 << "date";
  QTest::newRow("Stata %9.0g") << dta << "%9.0g" << 3.5 << "number";
  QTest::newRow("SAS DATE9") << sas << "DATE9" << 21'000.0 << "date";
  QTest::newRow("SAS DATETIME20") << sas << "DATETIME20" << 1.8e9 << "date";
  QTest::newRow("SAS TIME8") << sas << "TIME8" << 3600.0 << "time";
  QTest::newRow("SAS BEST12") << sas << "BEST12" << 3.5 << "number";
  QTest::newRow("SAS transport DATE9") << xpt << "DATE9" << 21'000.0 << "date";
  QTest::newRow("SAS transport MMDDYY10") << xpt << "MMDDYY10" << 21'000.0 << "date";
  QTest::newRow("SAS transport TIME8") << xpt << "TIME8" << 3600.0 << "time";
}

void TestStatisticalFile::marksDateAndTimeVariables() {
  QFETCH(StatisticalFormat, format);
  QFETCH(QString, display);
  QFETCH(double, value);
  QFETCH(QString, timing);
  // X carries the display format under test and three copies of `value`. Y has no display format
  // and must stay a number.
  const std::string content = statistical_test_files::WriteVariables(
      format, {{"X", display.toStdString(), std::vector<double>(3, value)}, {"Y", "", {1, 2, 3}}});
  QVERIFY(!content.empty());
  const ColumnTable table = velmora::input::ReadStatisticalData(content, format, {});
  QCOMPARE(table.columns.size(), std::size_t{2});
  QCOMPARE(Timing(table.columns[0]), timing);
  QCOMPARE(Timing(table.columns[1]), QString("number"));
  // The values stay the file's own.
  QVERIFY2(SameValues(table.columns[0].values, std::vector<double>(3, value)),
           qPrintable(Values(table.columns[0].values)));
  if (timing != "number") {
    // Dated columns must keep their display format. Only its first four characters are compared,
    // without case: "DATETIME20" needs "DATE", and "%tdDD/NN/CCYY" needs "%tdD".
    QVERIFY2(QString::fromStdString(table.columns[0].format).startsWith(display.left(4), Qt::CaseInsensitive),
             table.columns[0].format.c_str());
  }
}

void TestStatisticalFile::namesTheTimingOfFormats_data() {
  QTest::addColumn<StatisticalFormat>("format");
  QTest::addColumn<QString>("display");
  QTest::addColumn<int>("timing");
  using velmora::input::FormatTiming;
  const auto sav = StatisticalFormat::SpssSystem;
  const auto dta = StatisticalFormat::Stata;
  const auto sas = StatisticalFormat::Sas;
  // Each case ties a display format to the file family it is read under. The same text can time
  // differently by family: DTIME12 is Clock for SPSS and Number for SAS. Lower-case "sdate10", a
  // trailing period in "DATE9." and an empty display are covered too, and "td" without % is a
  // number for Stata.
  const struct {
    const char* display;
    StatisticalFormat format;
    FormatTiming timing;
  } cases[] = {
      {"EDATE10", sav, FormatTiming::Date},     {"sdate10", sav, FormatTiming::Date},
      {"MOYR8", sav, FormatTiming::Date},       {"YMDHMS19", sav, FormatTiming::Date},
      {"DTIME12", sav, FormatTiming::Clock},    {"MTIME5", sav, FormatTiming::Clock},
      {"MONTH3", sav, FormatTiming::Number},    {"DOLLAR8.2", sav, FormatTiming::Number},
      {"", sav, FormatTiming::Number},          {"%-td", dta, FormatTiming::Date},
      {"%tcHH:MM", dta, FormatTiming::Date},    {"%tm", dta, FormatTiming::Date},
      {"%tq", dta, FormatTiming::Date},         {"%dD_m_Y", dta, FormatTiming::Date},
      {"%tg", dta, FormatTiming::Number},       {"%10.2f", dta, FormatTiming::Number},
      {"%9s", dta, FormatTiming::Number},       {"td", dta, FormatTiming::Number},
      {"DATE9.", sas, FormatTiming::Date},      {"MMDDYYS10.", sas, FormatTiming::Date},
      {"YYMMDDN8", sas, FormatTiming::Date},    {"E8601DA10.", sas, FormatTiming::Date},
      {"B8601DT19.3", sas, FormatTiming::Date}, {"DTDATE9", sas, FormatTiming::Date},
      {"YYQ6", sas, FormatTiming::Date},        {"TOD8", sas, FormatTiming::Clock},
      {"HHMM5", sas, FormatTiming::Clock},      {"E8601TM8", sas, FormatTiming::Clock},
      {"BEST12.", sas, FormatTiming::Number},   {"COMMA10.2", sas, FormatTiming::Number},
      {"DTIME12", sas, FormatTiming::Number},  // SPSS's, not SAS's
      {"DATE9.", sav, FormatTiming::Date},
  };
  for (const auto& row : cases) {
    // Row names join the family's name and the display text. The timing goes in as int because the
    // column is declared int.
    QTest::addRow("%s %s", velmora::input::StatisticalFormatName(row.format).data(), row.display)
        << row.format << row.display << int(row.timing);
  }
}

void TestStatisticalFile::namesTheTimingOfFormats() {
  QFETCH(StatisticalFormat, format);
  QFETCH(QString, display);
  QFETCH(int, timing);
  // TimingOfFormat decides from the family and the display text alone, with no values.
  QCOMPARE(int(velmora::input::TimingOfFormat(format, display.toStdString())), timing);
}

// Runs the slots without constructing any Qt application object.
QTEST_APPLESS_MAIN(TestStatisticalFile)
#include "test_statistical_file.moc"
