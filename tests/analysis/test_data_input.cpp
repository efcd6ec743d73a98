/*
 * Exercises the text-table reader, the record scanner, the choice of columns, the missing-value
 * rules, likely missing codes, the correlation-matrix reader and dialect detection. Each case
 * parses text in memory through Read or ReadCorrelationMatrix, or reads a file in a temporary
 * directory. It then compares names, values row by row and the source description, or else the
 * text of an InputError captured by Refusal. Correlations are checked against TextbookCorrelation,
 * a separate computation from raw sums. The file-change case passes ReadTextTableFile a callback
 * that alters the file between its two passes.
 */
#include <QtTest>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <limits>
#include <numeric>
#include <string>
#include <vector>

#include "analysis/base/input_error.h"
#include "analysis/input/column_choice.h"
#include "analysis/input/correlation_file.h"
#include "analysis/input/data_file.h"
#include "analysis/input/file_pieces.h"
#include "analysis/input/missing_values.h"
#include "analysis/input/text_table.h"

// The data-input layer: text tables in their dialects, correlation
// matrices, the choice of the columns and the missing-value rules, checked
// against values worked out by hand and a second way of computing.

using namespace velmora::input;
using velmora::analysis::InputError;

namespace {

// The expected value of a missing or text cell. SameValues treats two NaNs as equal, since NaN
// never compares equal to itself.
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

// Only the header flag is set; every other text option keeps its default.
ColumnTable Read(const QByteArray& text, bool header = true) {
  TextTableOptions options;
  options.header = header;
  return ReadTextTable(text.toStdString(), options);
}

// Column names in file order.
QStringList Names(const ColumnTable& table) {
  QStringList names;
  for (const Column& column : table.columns) names << QString::fromStdString(column.name);
  return names;
}

// Row by row, NaN for a missing or text cell.
QList<double> Values(const ColumnTable& table) {
  // Row-major order: the table a, b with rows (1, 2.5) and (3, 4) gives 1, 2.5, 3, 4.
  QList<double> values;
  for (std::size_t r = 0; r < table.rows; ++r) {
    for (const Column& column : table.columns) values << column.values[r];
  }
  return values;
}

// Lists must match in length and element by element, with NaN matching only NaN.
bool SameValues(const QList<double>& a, const QList<double>& b) {
  if (a.size() != b.size()) return false;
  for (qsizetype i = 0; i < a.size(); ++i) {
    if (!(a[i] == b[i] || (std::isnan(a[i]) && std::isnan(b[i])))) return false;
  }
  return true;
}

// Pearson's r over the rows where both are present, by the textbook sums of
// raw products: a second way to the correlation.
double TextbookCorrelation(const std::vector<double>& x, const std::vector<double>& y, std::size_t& rows) {
  // Raw sums over the rows where both values are present; rows reports their count to the caller.
  double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
  rows = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (std::isnan(x[i]) || std::isnan(y[i])) continue;
    sa += x[i], sb += y[i], saa += x[i] * x[i], sbb += y[i] * y[i], sab += x[i] * y[i];
    ++rows;
  }
  const double n = static_cast<double>(rows);
  // For x = y = {1, 2, 3}: n = 3, sa = 6, saa = sab = 14, so r = (42 - 36) / sqrt(6 × 6) = 1.
  return (n * sab - sa * sb) / std::sqrt((n * saa - sa * sa) * (n * sbb - sb * sb));
}

// Returns the InputError's message, or "(accepted)" when the call returns, so one string
// comparison covers both outcomes. Any other exception passes through to QtTest.
template <typename Call>
QString Refusal(Call call) {
  try {
    call();
  } catch (const InputError& error) {
    return QString::fromStdString(error.what());
  }
  return QStringLiteral("(accepted)");
}

// Cells as RecordScanner hands them, "|" between cells and "/" after a record.
class Transcript : public RecordHandler {
 public:
  // The transcript accumulated so far, compared as a whole by the test.
  std::string text;
  // Each cell with the line and column where it starts, so the test can see where quoted line
  // breaks move the count.
  void Cell(std::string_view cell, CellPlace place) override {
    text += std::string(cell) + "@" + std::to_string(place.line) + ":" + std::to_string(place.column) + "|";
  }
  // Each record's line and cell count. The line reported is the line where the record began.
  void EndRecord(std::size_t line, std::size_t cells) override {
    text.append("/").append(std::to_string(line)).append("x").append(std::to_string(cells)).append("\n");
  }
};

}  // namespace

// The slots run in the order declared, each _data slot feeding rows to the slot of the same name.
class TestDataInput : public QObject {
  Q_OBJECT

 private slots:
  void readsDialects_data();
  void readsDialects();
  void feedsInAnyPieces();
  void refusesTextTables_data();
  void refusesTextTables();
  void recognisesIdentifierNames_data();
  void recognisesIdentifierNames();
  void choosesColumns_data();
  void choosesColumns();
  void judgesColumnsByTheirValues_data();
  void judgesColumnsByTheirValues();
  void refusesColumnChoices_data();
  void refusesColumnChoices();
  void listwiseKeepsCompleteRows();
  void pairwiseUsesEachPairsRows();
  void pairwiseIsTheSameAtAnyScale();
  void pairwiseWarnsWhenNotPositiveDefinite();
  void refusesMissingValuesWithoutARule();
  void findsLikelyMissingCodes_data();
  void findsLikelyMissingCodes();
  void readsCorrelationShapes_data();
  void readsCorrelationShapes();
  void refusesCorrelationFiles_data();
  void refusesCorrelationFiles();
  void refusesAFileChangedBetweenPasses_data();
  void refusesAFileChangedBetweenPasses();
  void refusesACommaForBothMarks();
  void readsTextWhoseHeaderNamesAFormatTag();
};

// source is checked with contains, so each row names only the part of the description it is about.
void TestDataInput::readsDialects_data() {
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<bool>("header");
  QTest::addColumn<QString>("source");
  QTest::addColumn<QStringList>("names");
  QTest::addColumn<QList<double>>("values");
  const QStringList ab{"a", "b"};
  // The leading signs and the exponent form are read as numbers: "+4e1" becomes 40.
  QTest::newRow("comma, LF")
      << QByteArray("a,b\n1,2.5\n-3,+4e1\n") << true
      << "comma-separated text, decimal point, LF line ends, delimiter and decimal mark detected, header row"
      << ab << QList<double>{1, 2.5, -3, 40};
  // The byte order mark is dropped, the quoted comma stays inside the first name, the space before
  // 2.5 is allowed, and the blank line gives no row.
  QTest::newRow("byte order mark, CR LF, quoted comma, blank line")
      << QByteArray("\xEF\xBB\xBF\"first, a\",b\r\n1, 2.5\r\n\r\n-3,+4e1\r\n") << true
      << "comma-separated text, decimal point, CR LF line ends, UTF-8 byte order mark"
      << QStringList{"first, a", "b"} << QList<double>{1, 2.5, -3, 40};
  // With semicolons delimiting, "1,5" is a decimal comma and reads as 1.5.
  QTest::newRow("semicolons, decimal commas")
      << QByteArray("a;b\r\n1,5;2\r\n-3;4,25\r\n") << true << "semicolon-separated text, decimal comma, CR LF"
      << ab << QList<double>{1.5, 2, -3, 4.25};
  QTest::newRow("semicolons, decimal points")
      << QByteArray("a;b\n1.5;2\n-3;4.25\n") << true << "semicolon-separated text, decimal point" << ab
      << QList<double>{1.5, 2, -3, 4.25};
  // Tabs delimit, and the spaces beside 1.5 and 2 do not stop them being read as numbers.
  QTest::newRow("tabs, spaces kept apart") << QByteArray("a\tb\n 1.5\t2 \n-3\t4\n") << true
                                           << "tab-separated text" << ab << QList<double>{1.5, 2, -3, 4};
  // Line ends are bare CRs, and the last record has no line end at all.
  QTest::newRow("pipes, CR") << QByteArray("a|b\r1|2\r3|4") << true
                             << "pipe-separated text, decimal point, CR line ends" << ab
                             << QList<double>{1, 2, 3, 4};
  // A doubled quote inside quotes becomes one quote, and the CR LF inside quotes stays in the
  // name.
  QTest::newRow("quoted line break and quote")
      << QByteArray("\"item\r\none\",\"say \"\"b\"\"\"\n1,2\n\"3\",4\n") << true << "comma-separated"
      << QStringList{"item\r\none", "say \"b\""} << QList<double>{1, 2, 3, 4};
  // Data rows are one cell longer than the header, so a first column with an empty name is added;
  // its text cells read as NaN.
  QTest::newRow("row names without a header cell")
      << QByteArray("a,b\nr1,1,2\nr2,3,4\n") << true << "header row without a cell above the row names"
      << QStringList{"", "a", "b"} << QList<double>{kNan, 1, 2, kNan, 3, 4};
  // Without a header, columns are named V1, V2 and so on by position.
  QTest::newRow("no header") << QByteArray("1;2\n3;4\n") << false << "no header row (columns named V1 to V2)"
                             << QStringList{"V1", "V2"} << QList<double>{1, 2, 3, 4};
  // NA, '.', empty, NaN, ? and N/A all read as missing. The all-empty ",," record is skipped,
  // which leaves 3 rows × 2 cells = 6 NaNs.
  QTest::newRow("missing markers, empty records skipped")
      << QByteArray("a,b\nNA,.\n,,\n,NaN\n?,N/A\n") << true << "comma-separated" << ab
      << QList<double>{kNan, kNan, kNan, kNan, kNan, kNan};
  // Under a decimal comma, "1.500" is not taken as 1500: it stays text, so NaN.
  QTest::newRow("thousands point with decimal comma is text")
      << QByteArray("a;b\n1.500;2,5\n3;4,5\n") << true << "decimal comma" << ab
      << QList<double>{kNan, 2.5, 3, 4.5};
}

void TestDataInput::readsDialects() {
  QFETCH(QByteArray, text);
  QFETCH(bool, header);
  QFETCH(QString, source);
  QFETCH(QStringList, names);
  QFETCH(QList<double>, values);
  const ColumnTable table = Read(text, header);
  QVERIFY2(QString::fromStdString(table.source).contains(source), table.source.c_str());
  QCOMPARE(Names(table), names);
  QVERIFY2(SameValues(Values(table), values), qPrintable(QString::number(Values(table).size())));
}

void TestDataInput::feedsInAnyPieces() {
  const std::string text = "\"a\r\nb\",\"x\"\"y\"\r\n1, 2\r\r\n\"3\" ,4\n5";
  Transcript whole;
  RecordScanner all(',', whole);
  all.Feed(text);
  all.Finish();
  QCOMPARE(QString::fromStdString(whole.text),
           QString("a\r\nb@1:1|x\"y@2:2|/1x2\n1@3:1|2@3:2|/3x2\n3@5:1|4@5:2|/5x2\n5@6:1|/6x1\n"));
  Transcript bytes;
  RecordScanner one(',', bytes);
  // Feeding single bytes splits every CR LF and every doubled quote across calls; the transcript
  // must not change.
  for (const char c : text) one.Feed(std::string_view(&c, 1));
  // Finish reports the final record, which has no line end to close it.
  one.Finish();
  QCOMPARE(bytes.text, whole.text);
}

void TestDataInput::refusesTextTables_data() {
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<QString>("message");
  QTest::newRow("ragged row") << QByteArray("a,b,c\n1,2,3\n4,5\n")
                              << "ragged row: line 3 has 2 cells where line 1 has 3";
  QTest::newRow("open quote") << QByteArray("a,b\n1,2\n\"3,4\n")
                              << "line 3, column 1: a quoted cell is never closed";
  QTest::newRow("text after a quote")
      << QByteArray("a,b\n\"1\"x,2\n") << "line 2, column 1: text after the closing quote";
  // The length of 11 keeps the trailing NUL, which a char-pointer constructor would drop.
  QTest::newRow("NUL byte") << QByteArray("a,b\n1,2\n3,\0", 11)
                            << "a NUL byte at line 3: this is not a text table";
  // Eight bytes starting with the UTF-16 byte order mark; only the word "UTF-16" is required in
  // the message.
  QTest::newRow("UTF-16") << QByteArray(
                                 "\xFF\xFE"
                                 "a\0,\0b\0",
                                 8)
                          << "UTF-16";
  // The refusal names the --no-header option as the way on.
  QTest::newRow("header of numbers")
      << QByteArray("1,2\n3,4\n")
      << "line 1 should be a header row of names but holds only numbers; give --no-header";
  // With no byte order mark, each character sits beside a zero byte: after it in this row, before
  // it in the next. The length of 16 keeps those bytes.
  QTest::newRow("UTF-16, low byte first, no byte order mark")
      << QByteArray(
             "a\0,\0b\0\n\0"
             "1\0,\0"
             "2\0\n\0",
             16)
      << "the file is UTF-16 text, which is not read; save it as UTF-8";
  QTest::newRow("UTF-16, high byte first, no byte order mark") << QByteArray(
                                                                      "\0a\0,\0b\0\n\0"
                                                                      "1\0,\0"
                                                                      "2\0\n",
                                                                      16)
                                                               << "in a spreadsheet, Save As \"CSV UTF-8\"";
  // Only line ends: nothing remains to read.
  QTest::newRow("empty") << QByteArray("\n\n") << "the file is empty";
  QTest::newRow("header without rows")
      << QByteArray("a,b,c\n") << "the file holds a header row and no rows of data";
  // A record of empty cells after the header does not count as a row of data.
  QTest::newRow("header and blank records") << QByteArray("a,b\n,\n\n") << "a header row and no rows of data";
  QByteArray tooMany = "a\n";
  for (int i = 0; i <= 1'000'000; ++i) tooMany += "1\n";
  QTest::newRow("more rows than subjects")
      << tooMany << "line 1000002 holds row 1,000,001: at most 1,000,000 rows (subjects) are read";
}

void TestDataInput::refusesTextTables() {
  QFETCH(QByteArray, text);
  QFETCH(QString, message);
  // An accepted table gives "(accepted)", which never contains the expected message.
  const QString refusal = Refusal([&] { Read(text); });
  QVERIFY2(refusal.contains(message), qPrintable(refusal));
}

// The first list holds names built on id, subject, case, obs, row, record or similar words. The
// second holds names where those letters appear only inside another word, as in "idea" or "paid".
void TestDataInput::recognisesIdentifierNames_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<bool>("identifier");
  for (const char* name :
       {"id",         "ID",         "Subject ID", "subject_id",    "ParticipantID", "participant", "case_no",
        "CaseNumber", "respondent", "rownames",   "obs",           "pid",           "school.id",   "x-id",
        "caseid",     "RowID",      "obs_nr",     "record number", "Subj No",       "UID",         "sid"}) {
    // The name itself serves as the row's tag.
    QTest::newRow(name) << name << true;
  }
  for (const char* name : {"idea", "valid", "width", "subjective", "item_1", "rowing", "caseload", "A1",
                           "paid", "kid", "identity", "sidebar", "observed", "records", "uids"}) {
    QTest::newRow(name) << name << false;
  }
}

void TestDataInput::recognisesIdentifierNames() {
  QFETCH(QString, name);
  QFETCH(bool, identifier);
  QCOMPARE(NamedLikeAnIdentifier(name.toStdString()), identifier);
}

void TestDataInput::choosesColumns_data() {
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<QString>("columns");
  QTest::addColumn<QString>("exclude");
  QTest::addColumn<QStringList>("analysed");
  QTest::addColumn<QStringList>("leftOut");  // "position: reason"
  // Eight columns: an id, a text column, four items, an unnamed column with values, and an unnamed
  // one left empty by the trailing comma.
  const QByteArray wide = "id,name,A1,A2,B1,B2,,\n1,Ann,1,2,3,4,5,\n2,Bob,2,1,4,3,6,\n";
  // leftOut lists columns in file order by their 1-based position. Each entry is only a prefix,
  // since reasons go on past it.
  QTest::newRow("defaults") << wide << ""
                            << "" << QStringList{"A1", "A2", "B1", "B2"}
                            << QStringList{"1: named like an identifier",
                                           "2: text, e.g. 'Ann' at line 2, column 2",
                                           "7: no name in the header", "8: no values"};
  // The header's first cell is a quoted empty string, as R writes row names, and that column is
  // left out as row names.
  QTest::newRow("R row names") << QByteArray("\"\",\"x\",\"y\"\n\"1\",1,2\n\"2\",3,4\n") << ""
                               << "" << QStringList{"x", "y"}
                               << QStringList{"1: row names (first column, no name in the header)"};
  // The range runs between names in file order, covering positions 4 to 6.
  QTest::newRow("range of names") << wide << "A2-B2"
                                  << "" << QStringList{"A2", "B1", "B2"}
                                  << QStringList{"1: not listed in --columns", "2: not listed in --columns",
                                                 "3: not listed in --columns", "7: not listed in --columns",
                                                 "8: not listed in --columns"};
  // Positions and ranges mix in one list; an identifier that is asked for is analysed, not left
  // out.
  QTest::newRow("positions and an identifier asked for")
      << wide << "1,3-4"
      << "" << QStringList{"id", "A1", "A2"}
      << QStringList{"2: not listed", "5: not listed", "6: not listed", "7: not listed", "8: not listed"};
  // Exclusions mix a name and a position, with a space after the comma.
  QTest::newRow("exclude") << wide << ""
                           << "B1, 7" << QStringList{"A1", "A2", "B2"}
                           << QStringList{"1: named like an identifier", "2: text",
                                          "5: left out by --exclude", "7: left out by --exclude",
                                          "8: no values"};
  // "a-b" is the name of a column, so it is read as that name and not as a range.
  QTest::newRow("a name with a hyphen") << QByteArray("a-b,c\n1,2\n3,4\n") << "a-b,c"
                                        << "" << QStringList{"a-b", "c"} << QStringList{};
}

void TestDataInput::choosesColumns() {
  QFETCH(QByteArray, text);
  QFETCH(QString, columns);
  QFETCH(QString, exclude);
  QFETCH(QStringList, analysed);
  QFETCH(QStringList, leftOut);
  const ColumnTable table = Read(text);
  const ColumnChoice choice = ChooseColumns(table, columns.toStdString(), exclude.toStdString());
  QStringList names;
  // analysed holds indices into table.columns, which are mapped back to names here.
  for (const std::size_t c : choice.analysed) names << QString::fromStdString(table.columns[c].name);
  QCOMPARE(names, analysed);
  // The counts must match first, so the indexing below stays within leftOut.
  QCOMPARE(choice.leftOut.size(), std::size_t(leftOut.size()));
  for (qsizetype i = 0; i < leftOut.size(); ++i) {
    const QString got = QString("%1: %2")
                            .arg(choice.leftOut[std::size_t(i)].position)
                            .arg(choice.leftOut[std::size_t(i)].reason.c_str());
    QVERIFY2(got.startsWith(leftOut[i]), qPrintable(got));
  }
}

// One column of a data file by its name, values (NaN missing) and display
// format: whether it is analysed, why not, and what the choice notes of it.
void TestDataInput::judgesColumnsByTheirValues_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QList<double>>("values");
  QTest::addColumn<QString>(
      "timing");  // "date" or "time" when formatted so, with the file's format after a colon
  QTest::addColumn<QString>("columns");  // --columns
  QTest::addColumn<QString>("reason");   // the start of the reason it is left out; empty: analysed
  QTest::addColumn<QString>("note");     // a part of the choice's notes; empty: none
  // Missing values for the lists below.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  QList<double> count;  // 1..12
  for (int i = 1; i <= 12; ++i) count << i;
  // Twelve distinct whole numbers, none repeated.
  const QList<double> codes = {1017, 1003, 2290, 1188, 1500, 3321, 1002, 2718, 1414, 1732, 2236, 1001};
  // Whole numbers from 1 to 5, each appearing more than once.
  const QList<double> likert = {1, 5, 3, 4, 2, 2, 3, 5, 4, 1, 3, 3};
  // Eleven rows: ten distinct whole numbers and one missing value.
  const QList<double> withGap = {1, 2, 3, nan, 5, 6, 7, 8, 9, 10, 11};
  // Only nine distinct whole numbers.
  const QList<double> nine = {3, 1, 4, 15, 9, 2, 6, 5, 8};
  // Distinct values, but not whole numbers.
  const QList<double> fractions = {0.51, 0.62, 0.48, 0.77, 0.93, 0.55, 0.61, 0.49, 0.82, 0.71, 0.66, 0.58};
  // codes with its sixth value set equal to its first, 1017, so exactly one value repeats.
  QList<double> oneRepeat = codes;
  oneRepeat[5] = oneRepeat[0];
  const QString identifier = "an identifier (a different whole number in every row)";
  const QString rating = "is named like an identifier, but its values repeat as a rating's do: analysed";
  // Identifiers by their values, whatever their names.
  QTest::newRow("userid 1..12") << "userid" << count << ""
                                << "" << identifier << "";
  QTest::newRow("Nr 1..12") << "Nr" << count << ""
                            << "" << identifier << "";
  QTest::newRow("idx, unique codes") << "idx" << codes << ""
                                     << "" << identifier << "";
  QTest::newRow("lfdn, one missing") << "lfdn" << withGap << ""
                                     << "" << identifier << "";
  QTest::newRow("serial, unique codes") << "serial" << codes << ""
                                        << "" << identifier << "";
  QTest::newRow("code 1..12") << "code" << count << ""
                              << "" << identifier << "";
  // With a name like an identifier's, the reason given is the name, not the values.
  QTest::newRow("named id, 1..12") << "id" << count << ""
                                   << ""
                                   << "named like an identifier"
                                   << "";
  // Ratings named like identifiers.
  for (const char* name : {"case", "subject", "row", "ID"}) {
    QTest::addRow("%s, a 1-5 rating", name) << name << likert << ""
                                            << ""
                                            << "" << rating;
  }
  // Five values, with 3 repeated: the expected reason falls back on the name.
  QTest::newRow("case, too few values to judge") << "case" << QList<double>{1, 2, 3, 3, 5} << ""
                                                 << ""
                                                 << "named like an identifier"
                                                 << "";
  // Measurements.
  QTest::newRow("score, 9 distinct: too few to judge") << "score" << nine << ""
                                                       << ""
                                                       << ""
                                                       << "";
  QTest::newRow("reaction time, distinct fractions") << "rt" << fractions << ""
                                                     << ""
                                                     << ""
                                                     << "";
  // One repeated value is enough for income to be analysed, while the distinct codes of the
  // identifier rows were left out.
  QTest::newRow("income, one value twice") << "income" << oneRepeat << ""
                                           << ""
                                           << ""
                                           << "";
  QTest::newRow("item, a rating") << "item" << likert << ""
                                  << ""
                                  << ""
                                  << "";
  // Dates and times.
  QTest::newRow("date formatted") << "visit" << codes << "date:DATE11"
                                  << ""
                                  << "date (format DATE11)"
                                  << "";
  QTest::newRow("time formatted") << "start" << likert << "time:TIME8"
                                  << ""
                                  << "time (format TIME8)"
                                  << "";
  // A date with no format after the colon: the reason is "date" alone.
  QTest::newRow("spreadsheet date") << "born" << codes << "date:"
                                    << ""
                                    << "date"
                                    << "";
  // Asked for by --columns.
  QTest::newRow("a date asked for")
      << "visit" << codes << "date:%td"
      << "visit"
      << ""
      << "column 1 ('visit') is a date (format %td), analysed as --columns asks";
  QTest::newRow("an identifier asked for")
      << "Nr" << count << ""
      << "Nr"
      << ""
      << "column 1 ('Nr') holds a different whole number in every row, as an identifier does";
  QTest::newRow("a rating asked for") << "item" << likert << ""
                                      << "item"
                                      << ""
                                      << "";
}

void TestDataInput::judgesColumnsByTheirValues() {
  QFETCH(QString, name);
  QFETCH(QList<double>, values);
  QFETCH(QString, timing);
  QFETCH(QString, columns);
  QFETCH(QString, reason);
  QFETCH(QString, note);
  ColumnTable table;
  // One column is built directly, with rows taken from the list's length and no text read.
  table.rows = std::size_t(values.size());
  Column column;
  column.name = name.toStdString();
  column.values.assign(values.begin(), values.end());
  // date is set for both kinds of timing, and clock only for time. The format is whatever follows
  // the colon, empty when there is no colon.
  column.date = !timing.isEmpty();
  column.clock = timing.startsWith("time");
  column.format = timing.section(':', 1).toStdString();
  table.columns.push_back(column);
  // Only --columns varies here; --exclude stays empty.
  const ColumnChoice choice = ChooseColumns(table, columns.toStdString(), "");
  std::string joined;
  // The notes are joined with line ends so that one contains search covers all of them.
  for (const std::string& note : choice.notes) {
    joined += note;
    joined += '\n';
  }
  const QString notes = QString::fromStdString(joined);
  // With no reason expected, the single column must be analysed as index 0, and nothing left out.
  if (reason.isEmpty()) {
    QCOMPARE(choice.analysed, std::vector<std::size_t>{0});
    QVERIFY(choice.leftOut.empty());
  } else {
    QVERIFY(choice.analysed.empty());
    QCOMPARE(choice.leftOut.size(), std::size_t{1});
    const QString got = QString::fromStdString(choice.leftOut[0].reason);
    QVERIFY2(got.startsWith(reason), qPrintable(got));
  }
  if (note.isEmpty()) {
    QVERIFY2(notes.isEmpty(), qPrintable(notes));
  } else {
    QVERIFY2(notes.contains(note), qPrintable(notes));
  }
}

void TestDataInput::refusesColumnChoices_data() {
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<QString>("columns");
  QTest::addColumn<QString>("exclude");
  QTest::addColumn<QString>("message");
  // Columns 2 and 3 share the name b, and column 4 holds text.
  const QByteArray table = "a,b,b,name\n1,2,3,Ann\n4,5,6,Bob\n";
  // The message cites the first cell that is not a number, and offers both --missing-code and
  // --exclude.
  QTest::newRow("numbers and text")
      << QByteArray("a,b\n1,2\n3,x7\n") << ""
      << ""
      << "column 2 ('b') holds numbers and text: 'x7' at line 3, column 2 is not a number. "
         "Mark such cells as missing with --missing-code, or leave the column out with --exclude b";
  QTest::newRow("unknown name") << table << "a,c"
                                << ""
                                << "--columns: 'c' is neither a column's name nor its position";
  // A name that matches two columns is refused, and the user is asked for positions instead.
  QTest::newRow("ambiguous name") << table << ""
                                  << "b"
                                  << "--exclude: 'b' names columns 2 and 3; give their positions";
  // Position 9 is checked against the 4 columns the table has.
  QTest::newRow("position beyond") << table << "1,9"
                                   << ""
                                   << "--columns: position 9 is not one of the 4 columns";
  // A range must run forward in file order: 3-1 is refused.
  QTest::newRow("backward range") << table << "3-1"
                                  << ""
                                  << "the range '3-1' runs backwards in file order";
  // Two commas together leave an empty item, which is refused.
  QTest::newRow("empty item") << table << "1,,2"
                              << ""
                              << "--columns: an empty item";
  // A text column named in --columns is refused, not silently left out.
  QTest::newRow("text asked for") << table << "1,4"
                                  << ""
                                  << "column 4 ('name') holds text, not numbers: 'Ann' at line 2, column 4";
}

void TestDataInput::refusesColumnChoices() {
  QFETCH(QByteArray, text);
  QFETCH(QString, columns);
  QFETCH(QString, exclude);
  QFETCH(QString, message);
  const ColumnTable table = Read(text);
  // Any refusal comes through as text, and "(accepted)" never contains the message.
  const QString refusal =
      Refusal([&] { ChooseColumns(table, columns.toStdString(), exclude.toStdString()); });
  QVERIFY2(refusal.contains(message), qPrintable(refusal));
}

void TestDataInput::listwiseKeepsCompleteRows() {
  // Rows 3 and 5 miss a value (one as NA, one as the code -99); the rest are
  // the complete data.
  ColumnTable table = Read("x,y,z\n1,2,1\n2,1,3\nNA,3,2\n3,5,4\n4,4,-99\n5,7,6\n6,6,5\n");
  // The columns are chosen before the code is marked; MarkMissingCodes works on the columns of
  // this choice.
  const ColumnChoice choice = ChooseColumns(table, "", "");
  // Without this step, -99 would enter the correlation as a value. After it, rows 3 and 5 are
  // incomplete, which gives the counts checked below.
  MarkMissingCodes(table, choice, {-99.0});
  const DataCorrelation result = CorrelationOfColumns(table, choice, MissingRule::Listwise);
  QCOMPARE(result.subjects, 5);
  QCOMPARE(result.missingCells, std::size_t(2));
  QCOMPARE(result.incompleteRows, std::size_t(2));
  // The complete rows 1, 2, 4, 6 and 7, arranged column by column: x, then y, then z.
  const std::vector<std::vector<double>> complete = {{1, 2, 3, 5, 6}, {2, 1, 5, 7, 6}, {1, 3, 4, 6, 5}};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      std::size_t rows = 0;
      // The diagonal is 1 by definition, so it is not computed.
      const double expected =
          i == j ? 1.0 : TextbookCorrelation(complete[std::size_t(i)], complete[std::size_t(j)], rows);
      QVERIFY(std::abs(result.correlation(i, j) - expected) < 1e-14);
    }
  }
}

void TestDataInput::pairwiseUsesEachPairsRows() {
  // Row 2 misses y, row 3 misses x and row 4 misses z, so each pair loses exactly two of the seven
  // rows and keeps five.
  const ColumnTable table = Read("x,y,z\n1,2,1\n2,,3\n,3,2\n3,5,\n4,4,5\n5,7,6\n6,6,5\n");
  const ColumnChoice choice = ChooseColumns(table, "", "");
  const DataCorrelation result = CorrelationOfColumns(table, choice, MissingRule::Pairwise);
  // 99 is above any count of rows possible here.
  std::size_t fewest = 99;
  std::size_t most = 0;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < i; ++j) {
      std::size_t rows = 0;
      // TextbookCorrelation skips the rows where either value is NaN, which gives that pair's own
      // rows.
      const double expected = TextbookCorrelation(table.columns[std::size_t(i)].values,
                                                  table.columns[std::size_t(j)].values, rows);
      QVERIFY(std::abs(result.correlation(i, j) - expected) < 1e-14);
      // The matrix must be symmetric.
      QCOMPARE(result.correlation(j, i), result.correlation(i, j));
      fewest = std::min(fewest, rows);
      most = std::max(most, rows);
    }
  }
  QCOMPARE(fewest, std::size_t(5));
  QCOMPARE(most, std::size_t(5));
  // Here subjects is 5, the count that every pair shares, and three rows are incomplete.
  QCOMPARE(result.subjects, 5);
  QCOMPARE(result.incompleteRows, std::size_t(3));
  QVERIFY(!result.indefinite);
}

void TestDataInput::pairwiseIsTheSameAtAnyScale() {
  const QByteArray plain = "x,y,z\n1,2,1\n2,,3\n,3,2\n3,5,\n4,4,5\n5,7,6\n6,6,5\n";
  // x is multiplied by 1e-150 and y by 1e200. Products of y values reach about 1e401, beyond
  // double's range, so correlations built from raw sums of products could not be computed.
  // Pearson's r does not change with scale, so both tables must agree to 1e-12.
  const QByteArray scaled =
      "x,y,z\n1e-150,2e200,1\n2e-150,,3\n,3e200,2\n3e-150,5e200,\n4e-150,4e200,5\n5e-150,7e200,6\n6e-150,"
      "6e200,5\n";
  const ColumnTable a = Read(plain);
  const ColumnTable b = Read(scaled);
  const DataCorrelation ra = CorrelationOfColumns(a, ChooseColumns(a, "", ""), MissingRule::Pairwise);
  const DataCorrelation rb = CorrelationOfColumns(b, ChooseColumns(b, "", ""), MissingRule::Pairwise);
  // 9 is the 3 × 3 entries of the matrix.
  for (std::size_t k = 0; k < 9; ++k)
    QVERIFY(std::abs(ra.correlation.values[k] - rb.correlation.values[k]) < 1e-12);
}

void TestDataInput::pairwiseWarnsWhenNotPositiveDefinite() {
  // x and y agree where z is missing, y and z agree where x is missing, and x
  // and z run opposite where y is missing: r = 1, 1, -1, which no complete
  // data can give (the determinant of that matrix is -4).
  const ColumnTable table = Read("x,y,z\n1,1,\n2,2,\n3,3,\n,1,1\n,2,2\n,3,3\n1,,3\n2,,2\n3,,1\n");
  const DataCorrelation result =
      CorrelationOfColumns(table, ChooseColumns(table, "", ""), MissingRule::Pairwise);
  QVERIFY(result.indefinite.has_value());
  QVERIFY(std::abs(*result.indefinite + 1.0) < 1e-12);  // eigenvalues -1, 2, 2
  // Each pair has three rows, and subjects is 3.
  QCOMPARE(result.subjects, 3);
}

void TestDataInput::refusesMissingValuesWithoutARule() {
  // Row 2 misses y, row 3 misses x and z, and row 4 misses z: 4 missing cells in 3 rows, 2 of them
  // in z, which leaves rows 1, 5, 6 and 7 complete.
  const ColumnTable table = Read("x,y,z\n1,2,1\n2,,3\n,3,\n3,5,\n4,4,5\n5,7,6\n6,6,5\n");
  const QString refusal =
      Refusal([&] { CorrelationOfColumns(table, ChooseColumns(table, "", ""), MissingRule::None); });
  QCOMPARE(
      refusal,
      QString("4 values are missing (empty, NA, NaN, '.' or a given code) in 3 of the 7 rows; most in 'z' "
              "(2), 'x' (1), 'y' (1). Choose how to handle them: --missing listwise (analyse the 4 "
              "complete rows) or --missing pairwise (each correlation from the rows complete for its pair)"));
  // Rows (1, missing), (2, 3) and (missing, 4) leave a single complete row, and listwise deletion
  // is refused.
  const QString fewRows = Refusal([&] {
    // The text is read twice, once for the table and once for the choice. Both reads give
    // identical tables, so the choice's positions apply to either.
    CorrelationOfColumns(Read("x,y\n1,\n2,3\n,4\n"), ChooseColumns(Read("x,y\n1,\n2,3\n,4\n"), "", ""),
                         MissingRule::Listwise);
  });
  QVERIFY2(fewRows.contains("only 1 of the 3 rows are complete"), qPrintable(fewRows));
}

void TestDataInput::findsLikelyMissingCodes_data() {
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<QStringList>("found");  // "column code count lowest highest"
  // The count, lowest and highest values describe the column after the code is set aside: one -99,
  // with the other values in b running from 3 to 5.
  QTest::newRow("-99 below a 1-5 scale")
      << QByteArray("a,b\n1,-99\n2,3\n3,4\n4,5\n") << QStringList{"b -99 1 3 5"};
  QTest::newRow("-9 twice") << QByteArray("a\n-9\n-9\n1\n2\n3\n") << QStringList{"a -9 2 1 3"};
  // A single 999 lies far above values from 0 to 100.
  QTest::newRow("999 above percentages")
      << QByteArray("a\n0\n100\n999\n50\n") << QStringList{"a 999 1 0 100"};
  // In these two rows the value at the edge is not reported.
  QTest::newRow("9 just within a 1-5 scale's reach") << QByteArray("a\n1\n5\n9\n3\n") << QStringList{};
  QTest::newRow("99 among ages") << QByteArray("age\n18\n99\n40\n85\n") << QStringList{};
}

void TestDataInput::findsLikelyMissingCodes() {
  QFETCH(QByteArray, text);
  QFETCH(QStringList, found);
  const ColumnTable table = Read(text);
  QStringList got;
  // Only the columns of the default choice are examined.
  for (const LikelyCode& likely : LikelyMissingCodes(table, ChooseColumns(table, "", ""))) {
    got << QString("%1 %2 %3 %4 %5")
               .arg(QString::fromStdString(likely.column))
               .arg(likely.code)
               .arg(likely.count)
               .arg(likely.lowest)
               .arg(likely.highest);
  }
  QCOMPARE(got, found);
}

void TestDataInput::readsCorrelationShapes_data() {
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<QString>("source");
  QTest::addColumn<QStringList>("names");
  // Every shape must yield the same 3 × 3 matrix, which is checked at the end.
  QTest::newRow("full, labelled") << QByteArray(",a,b,c\na,1,0.5,0.25\nb,0.5,1,-0.125\nc,0.25,-0.125,1\n")
                                  << "full matrix" << QStringList{"a", "b", "c"};
  // Without labels, the names stay empty.
  QTest::newRow("full, plain") << QByteArray("1,0.5,0.25\n0.5,1,-0.125\n0.25,-0.125,1") << "full matrix"
                               << QStringList{};
  QTest::newRow("lower, rest empty") << QByteArray("a,b,c\n1,,\n0.5,1,\n0.25,-0.125,1\n") << "lower triangle"
                                     << QStringList{"a", "b", "c"};
  // Rows that stop at the diagonal, semicolons and decimal commas together. With only row labels
  // and no header, the expected names are empty.
  QTest::newRow("lower, rows cut short, semicolons")
      << QByteArray("a;1\r\nb;0,5;1\r\nc;0,25;-0,125;1\r\n")
      << "lower triangle, 3 variables, semicolon-separated text, decimal comma" << QStringList{};
  // NA is accepted above the diagonal of a lower triangle; compare the full-matrix rows of the
  // refusal test, where it is refused.
  QTest::newRow("lower, the rest NA")
      << QByteArray("1,NA,NA\n0.5,1,NA\n0.25,-0.125,1\n") << "lower triangle" << QStringList{};
  // In an upper triangle, the cells below the diagonal are left blank.
  QTest::newRow("upper, tabs") << QByteArray("\ta\tb\tc\na\t1\t0.5\t0.25\nb\t\t1\t-0.125\nc\t\t\t1\n")
                               << "upper triangle" << QStringList{"a", "b", "c"};
}

void TestDataInput::readsCorrelationShapes() {
  QFETCH(QByteArray, text);
  QFETCH(QString, source);
  QFETCH(QStringList, names);
  // The options are left at their defaults.
  const CorrelationFile file = ReadCorrelationMatrix(text.toStdString(), {});
  QVERIFY2(QString::fromStdString(file.source).contains(source), file.source.c_str());
  QStringList got;
  for (const std::string& name : file.names) got << QString::fromStdString(name);
  QCOMPARE(got, names);
  // Row-major order, with the missing half of each triangle filled in by symmetry.
  QCOMPARE(file.matrix.values, (std::vector<double>{1, 0.5, 0.25, 0.5, 1, -0.125, 0.25, -0.125, 1}));
}

void TestDataInput::refusesCorrelationFiles_data() {
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<QString>("message");
  // The gap sits inside the lower triangle, where a value is required.
  QTest::newRow("gap in a lower triangle, labelled")
      << QByteArray(",a,b,c\na,1\nb,.5,1\nc,.2,,1\n")
      << "line 4, column 3: missing value in the lower triangle";
  QTest::newRow("value above a lower triangle")
      << QByteArray("1,,\n.5,1,.3\n.2,.3,1\n")
      << "line 2, column 3: a value where the lower triangle has none";
  QTest::newRow("row cut short in a full matrix")
      << QByteArray("1,.5,.2\n.5,1\n.2,.3,1\n") << "line 2, column 3: missing value in the full matrix";
  QTest::newRow("text in a triangle")
      << QByteArray("a,b\n1,\nhigh,1\n") << "line 3, column 1: not a number: 'high'";
  // Two rows with three values each cannot form a square matrix.
  QTest::newRow("not square") << QByteArray("1,.5,.2\n.5,1,.3\n")
                              << "not square: line 1, column 3 holds a value beyond 2 columns";
  // The single line "ab1" gives a row label with no values after it.
  QTest::newRow("one labelled row without a value")
      << QByteArray("\ta\tb\nab1\n") << "line 2, column 2: missing value in the full matrix";
  // Three header names for two rows of values.
  QTest::newRow("header too long") << QByteArray("a,b,c\n1,.5\n.5,1\n")
                                   << "the header row has 3 names for 2 rows";
  // In a full matrix, a missing marker is refused wherever it stands, even above the diagonal.
  QTest::newRow("NA in a full matrix, above the diagonal")
      << QByteArray("1,NA,.2\n.5,1,.3\n.2,.3,1\n")
      << "line 1, column 2: 'NA' marks a missing value, and a correlation matrix cannot hold missing values";
  QTest::newRow("NA in a full matrix, below the diagonal, labelled")
      << QByteArray(",a,b,c\na,1,.5,.2\nb,.5,1,.3\nc,.2,NA,1\n")
      << "line 4, column 3: 'NA' marks a missing value, and a correlation matrix cannot hold missing values";
  QTest::newRow("a dot in the first column below the diagonal")
      << QByteArray("1,.5,.2\n.,1,.3\n.2,.3,1\n")
      << "line 2, column 1: '.' marks a missing value, and a correlation matrix cannot hold missing values";
  QTest::newRow("NaN in a lower triangle")
      << QByteArray("1\n.5,1\n.2,NaN,1\n")
      << "line 3, column 2: 'NaN' marks a missing value, and a correlation matrix cannot hold missing values";
}

void TestDataInput::refusesCorrelationFiles() {
  QFETCH(QByteArray, text);
  QFETCH(QString, message);
  const QString refusal = Refusal([&] { ReadCorrelationMatrix(text.toStdString(), {}); });
  QVERIFY2(refusal.contains(message), qPrintable(refusal));
}

// The file is changed between the two passes of the text reader, each way
// a copy, a truncation or an editor's save can: the reader must refuse
// rather than fill the rows it counted with what is no longer there.
void TestDataInput::refusesAFileChangedBetweenPasses_data() {
  QTest::addColumn<QByteArray>("written");  // what replaces the file's content in place; empty: nothing
  QTest::addColumn<bool>("sameTime");       // its modification time set back to the first one
  QTest::addColumn<bool>("renamed");        // a new file renamed over the path instead
  QTest::addColumn<QString>("message");     // empty: read as it was opened
  // The single message expected for every change the reader must catch.
  const QString changed = "the file changed while it was read";
  QTest::newRow("unchanged") << QByteArray() << false << false << QString();
  QTest::newRow("cut short") << QByteArray("a,b\n1,2\n") << false << false << changed;
  QTest::newRow("rows added") << QByteArray("a,b\n1,2\n3,4\n5,6\n7,8\n9,10\n") << false << false << changed;
  // The replacement is 16 bytes, as is the original, and the modification time is set back. Size
  // and time look unchanged, so only the content can show the change.
  QTest::newRow("same size and time, a row fewer")
      << QByteArray("a,b\n1,2\n\n\n\n\n5,6\n") << true << false << changed;
  // Also 16 bytes: here a row is one cell wider.
  QTest::newRow("same size and time, a row wider")
      << QByteArray("a,b\n1,2\n3,4,5,\n6\n") << true << false << changed;
  // Also 16 bytes: the header loses its comma.
  QTest::newRow("same size and time, a header cell fewer")
      << QByteArray("ab\n1,2\n3,4\n5,6,\n") << true << false << changed;
  // A new file renamed over the path is expected to be read as the original, with no refusal: the
  // values checked are those of the file that was opened.
  QTest::newRow("another file renamed over it") << QByteArray("x,y\n9,9\n") << false << true << QString();
}

void TestDataInput::refusesAFileChangedBetweenPasses() {
  QFETCH(QByteArray, written);
  QFETCH(bool, sameTime);
  QFETCH(bool, renamed);
  QFETCH(QString, message);
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  // 16 bytes, which the same-size rows match exactly.
  const QByteArray original = "a,b\n1,2\n3,4\n5,6\n";
  const std::string path = dir.filePath("data.csv").toStdString();
  // Succeeds only if the file opened and every byte was written.
  const auto write = [](const std::string& to, const QByteArray& content) {
    QFile file(QString::fromStdString(to));
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
  };
  QVERIFY(write(path, original));
  // Kept so that the same-time rows can set the time back to it.
  const auto firstTime = std::filesystem::last_write_time(path);
  // The file is opened with a 1 MiB limit and an empty hint.
  InputFile file(path, 1 << 20, "");
  ColumnTable table;
  const QString refusal = Refusal([&] {
    // ReadTextTableFile calls the lambda between its passes. An empty replacement leaves the file
    // as it is.
    table = ReadTextTableFile(file, {}, [&] {
      if (written.isEmpty()) return;
      if (renamed) {
        QVERIFY(write(path + ".new", written));
        // The new content goes to a side file first and is then renamed over the path.
        std::filesystem::rename(path + ".new", path);
        return;
      }
      // Written in place, truncating the file that the reader has open.
      QVERIFY(write(path, written));
      // A later time at least, should the clock's grain hide the write.
      std::filesystem::last_write_time(path, sameTime ? firstTime : firstTime + std::chrono::seconds(2));
    });
  });
  if (!message.isEmpty()) {
    QVERIFY2(refusal.contains(message), qPrintable(refusal));
    return;
  }
  // The unchanged row and the renamed row must both be accepted and yield the original table.
  QCOMPARE(refusal, QStringLiteral("(accepted)"));
  QCOMPARE(Names(table), (QStringList{"a", "b"}));
  QVERIFY(SameValues(Values(table), {1, 2, 3, 4, 5, 6}));
}

void TestDataInput::refusesACommaForBothMarks() {
  // A comma given as both the delimiter and the decimal mark is a contradiction, and is refused.
  DialectChoice both;
  both.delimiter = ',';
  both.decimalComma = true;
  QVERIFY(Refusal([&] {
            DetectDialect("a,b\n1,2\n", both, true);
          }).contains("the comma cannot be both the cell delimiter and the decimal mark"));
  // A decimal comma given alone still lets a comma delimit quoted cells.
  DialectChoice decimal;
  decimal.decimalComma = true;
  // With only the decimal comma given, the delimiter is still detected: a comma when the decimal
  // commas sit inside quotes, a tab in the tab-separated file.
  QCOMPARE(DetectDialect("a,b\n\"1,5\",\"2,5\"\n", decimal, true).delimiter, ',');
  QCOMPARE(DetectDialect("a\tb\n1,5\t2\n", decimal, true).delimiter, '\t');
}

// A format's tag where a header of names may hold it says nothing: only its
// exact place in a file's first bytes does.
void TestDataInput::readsTextWhoseHeaderNamesAFormatTag() {
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QString path = dir.filePath("tagged.csv");
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  // The header names include strings that could mark another file format.
  file.write("id,SPSSPORT,$FL2,score\n1,2,3,4\n5,6,7,9\n");
  file.close();
  DataFileOptions options;
  // The 1 MiB limit, as in the other file tests.
  options.mostBytes = 1 << 20;
  const ColumnTable table = ReadDataFile(path.toStdString(), options);
  // All four names, tags included, are kept as column names.
  QCOMPARE(Names(table), (QStringList{"id", "SPSSPORT", "$FL2", "score"}));
  QVERIFY(SameValues(Values(table), {1, 2, 3, 4, 5, 6, 7, 9}));
}

QTEST_APPLESS_MAIN(TestDataInput)
#include "test_data_input.moc"
