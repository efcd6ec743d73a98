/*
 * Runs velmora-cli compare on data files and correlation-matrix files written into one temporary
 * directory, and checks each result against values worked out in this file. kScores feeds nearly
 * every fixture: Rows and WholeThenLate write it in a chosen dialect, Textbook and Correlation
 * turn it into a Pearson matrix, and Eigenvalues gives the closed-form eigenvalues that
 * CompareActual matches against the JSON's actual positions to within 1e-12. QtTest runs each slot
 * that has a _data partner once per row that partner adds, and runs the other slots once. Write
 * reuses file names, so each row overwrites the fixture left by the row before it.
 */
#include <QtTest>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <array>
#include <cmath>
#include <numbers>

#include "tests/support/cli_run.h"
#if defined(VELMORA_HAVE_READSTAT)
#include "tests/support/statistical_test_files.h"
#endif
#if defined(VELMORA_TEST_WORKBOOKS)
#include "tests/support/gzip_test_files.h"
#include "tests/support/workbook_test_files.h"
#endif

// velmora-cli compare --data and --correlation on files shaped as
// researchers' files are: each shape read to the same eigenvalues, worked
// out here from textbook sums and the closed form of a 3 x 3 symmetric
// matrix's eigenvalues, or refused with the reason and the way on.

namespace {

using Matrix = std::array<std::array<double, 3>, 3>;
using Columns = std::array<std::vector<double>, 3>;

// The clean data behind every fixture: 8 subjects, 3 variables.
const Columns kScores = {
    std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8}, {2, 1, 4, 3, 6, 5, 8, 7}, {3, 1, 2, 5, 4, 8, 6, 7}};

// Pearson's r over the rows where both are present (NaN marks a missing
// value), by the textbook sums of raw products.
double Textbook(const std::vector<double>& x, const std::vector<double>& y, int* rows = nullptr) {
  // The raw sums give the result in one pass. For x = 1..8 and y = 2,1,4,3,6,5,8,7: n = 8, sa = sb
  // = 36, saa = sbb = 204 and sab = 200. That gives (1600 - 1296) / sqrt(336 * 336) = 304 / 336 =
  // 19/21.
  double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0, n = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    // A NaN in either column drops only this pair's row, which is pairwise deletion; the other
    // columns of the row still count.
    if (std::isnan(x[i]) || std::isnan(y[i])) continue;
    sa += x[i], sb += y[i], saa += x[i] * x[i], sbb += y[i] * y[i], sab += x[i] * y[i], n += 1;
  }
  // The caller can take the count of shared rows, which pairwiseTakesTheFewestPairRows uses to
  // find the smallest pair count.
  if (rows) *rows = static_cast<int>(n);
  // With no shared rows every sum is zero, and the result is 0/0, which is NaN.
  return (n * sab - sa * sb) / std::sqrt((n * saa - sa * sa) * (n * sbb - sb * sb));
}

// The diagonal is set to exactly 1 rather than computed. Each off-diagonal cell is computed for
// both (i, j) and (j, i) from the same sums, so the matrix comes out symmetric.
Matrix Correlation(const Columns& columns) {
  Matrix r{};
  for (std::size_t i = 0; i < 3; ++i) {
    for (std::size_t j = 0; j < 3; ++j) r[i][j] = i == j ? 1.0 : Textbook(columns[i], columns[j]);
  }
  return r;
}

// The eigenvalues of a symmetric 3 x 3 matrix in closed form (the
// trigonometric solution of its characteristic cubic), largest first.
std::vector<double> Eigenvalues(const Matrix& a) {
  // q is the mean eigenvalue, because the trace is the sum of the eigenvalues. For any correlation
  // matrix the trace is 3, so q = 1.
  const double q = (a[0][0] + a[1][1] + a[2][2]) / 3;
  // This is the sum of squares of the upper off-diagonal cells; each one appears twice in the full
  // matrix, hence the 2 * p1 below.
  const double p1 = a[0][1] * a[0][1] + a[0][2] * a[0][2] + a[1][2] * a[1][2];
  // p is the Frobenius norm of A - qI divided by sqrt(6), so the scaled matrix B below has
  // eigenvalues whose squares sum to 6.
  const double p = std::sqrt(((a[0][0] - q) * (a[0][0] - q) + (a[1][1] - q) * (a[1][1] - q) +
                              (a[2][2] - q) * (a[2][2] - q) + 2 * p1) /
                             6);
  // B = (A - qI) / p. Each eigenvalue of A is q + p times an eigenvalue of B, and the eigenvalues
  // of B are 2cos of three angles spaced 2π/3 apart.
  Matrix b{};
  for (std::size_t i = 0; i < 3; ++i) {
    for (std::size_t j = 0; j < 3; ++j) b[i][j] = (a[i][j] - (i == j ? q : 0)) / p;
  }
  // The 3 x 3 determinant is expanded along the first row. det(B) / 2 equals cos(3φ) for the angle
  // of the largest eigenvalue.
  const double det = b[0][0] * (b[1][1] * b[2][2] - b[1][2] * b[2][1]) -
                     b[0][1] * (b[1][0] * b[2][2] - b[1][2] * b[2][0]) +
                     b[0][2] * (b[1][0] * b[2][1] - b[1][1] * b[2][0]);
  // Rounding can push det / 2 just past ±1, and the clamp keeps acos in its domain. φ then lies in
  // [0, π/3], which puts cos φ at the top.
  const double phi = std::acos(std::clamp(det / 2, -1.0, 1.0)) / 3;
  const double largest = q + 2 * p * std::cos(phi);
  // Adding 2π/3 to φ gives the lowest of the three cosines, so this is the smallest eigenvalue.
  const double smallest = q + 2 * p * std::cos(phi + 2 * std::numbers::pi / 3);
  // The middle eigenvalue comes from the trace (3q) minus the other two. For
  // [[1,1,-1],[1,1,1],[-1,1,1]]: q = 1, p = 1 and det(B) = -2, so φ = π/3, and the result is {2,
  // 2, -1}.
  return {largest, 3 * q - largest - smallest, smallest};
}

// The rows of kScores, each cell written by `cell`, cells joined by `separator`.
QByteArray Rows(const char* separator, const char* lineEnd, const std::function<QByteArray(double)>& cell,
                const std::function<QByteArray(int)>& first = nullptr) {
  // Row r writes kScores[0][r], kScores[1][r] and kScores[2][r] in that order; with `first`, a
  // leading cell comes before them. Rows(",", "\n", Plain) therefore starts "1,2,3\n2,1,1\n".
  QByteArray text;
  for (int r = 0; r < 8; ++r) {
    if (first) text += first(r) + separator;
    // No separator goes before the first kScores cell unless `first` already wrote one, so every
    // line has exactly as many separators as cells minus one.
    for (std::size_t c = 0; c < 3; ++c) text += (c ? separator : "") + cell(kScores[c][std::size_t(r)]);
    text += lineEnd;
  }
  return text;
}

// QByteArray::number with its default 'g' form writes kScores and its quarters, such as 0.25,
// without trailing zeros.
QByteArray Plain(double v) {
  return QByteArray::number(v);
}

// kScores seven times over in whole numbers, then once more with each cell
// written by `late`: the rows the dialect is detected from hold no decimal
// mark. The same correlations as kScores once.
QByteArray WholeThenLate(const char* separator, const std::function<QByteArray(double)>& late,
                         const std::function<QByteArray(int)>& first = nullptr) {
  QByteArray text;
  // Seven copies give 56 rows of whole numbers. Repeating every row the same number of times
  // scales all the sums in Pearson's r alike, so the correlations stay those of kScores.
  for (int copy = 0; copy < 7; ++copy) text += Rows(separator, "\n", Plain, first);
  // The last 8 rows repeat the same values in the `late` form, for 64 data rows in all.
  return text + Rows(separator, "\n", late, first);
}

// A list of six whole numbers joined by `joiner`, a text cell that splits
// into more numbers than a row holds when cut at the joiner.
QByteArray NumberList(int row, char joiner) {
  // For row 0 and ';' this gives "1;2;3;4;5;6". Cut at ';', the line "1;2;3;4;5;6,1,2,3" gives 6
  // fields against the 4 the ',' delimiter gives.
  QByteArray list;
  for (int i = 1; i <= 6; ++i)
    list += (i > 1 ? QByteArray(1, joiner) : QByteArray()) + QByteArray::number(row + i);
  return list;
}

// If stdout is not a JSON object, the result is an empty object, and every later lookup yields a
// default value, so the failure shows at the first QCOMPARE.
QJsonObject JsonOf(const CliRun& run) {
  return QJsonDocument::fromJson(run.out).object();
}

// The notes are joined with newlines so that one contains() call searches all of them. Without a
// "notes" array the result is empty.
QString Notes(const QJsonObject& object) {
  QStringList notes;
  for (const auto& note : object["notes"].toArray()) notes << note.toString();
  return notes.join('\n');
}

// The components' actual eigenvalues (the first of the results).
void CompareActual(const QJsonObject& object, const std::vector<double>& expected) {
  // Only the first entry of "results" is read; its positions list holds one actual eigenvalue per
  // variable.
  const QJsonArray positions = object["results"].toArray()[0].toObject()["positions"].toArray();
  // The count must match first, so a different number of analysed variables fails here rather than
  // as a value mismatch.
  QCOMPARE(positions.size(), qsizetype(expected.size()));
  for (qsizetype i = 0; i < positions.size(); ++i) {
    const double actual = positions[i].toObject()["actual"].toDouble();
    // The absolute tolerance of 1e-12 allows only rounding differences. The message prints both
    // values to 17 significant digits so the mismatch can be told apart.
    QVERIFY2(std::abs(actual - expected[std::size_t(i)]) < 1e-12,
             qPrintable(QString("position %1: %2, expected %3")
                            .arg(i + 1)
                            .arg(actual, 0, 'g', 17)
                            .arg(expected[std::size_t(i)], 0, 'g', 17)));
  }
}

}  // namespace

class TestCliData : public QObject {
  Q_OBJECT

 private slots:
  // QtTest runs initTestCase before every other slot, so a temporary directory that could not be
  // made stops the run at once.
  void initTestCase() { QVERIFY(dir_.isValid()); }
  void readsEachShape_data();
  void readsEachShape();
  void leavesOutDatesAndIdentifiers_data();
  void leavesOutDatesAndIdentifiers();
  void forcedDialectReadsWhatDetectionMisreads_data();
  void forcedDialectReadsWhatDetectionMisreads();
  void pairwiseTakesTheFewestPairRows_data();
  void pairwiseTakesTheFewestPairRows();
  void warnsOfAnIndefinitePairwiseMatrix();
  void warnsOfUndeclaredMissingCodes();
  void groupsUndeclaredMissingCodes_data();
  void groupsUndeclaredMissingCodes();
  void everyOutputFormStatesTheRule();
  void readsStatisticalFiles_data();
  void readsStatisticalFiles();
  void readsSpreadsheetsAndCompressedText_data();
  void readsSpreadsheetsAndCompressedText();
  void refusesAStatisticalFileWithoutCases();
  void readsCorrelationShapes_data();
  void readsCorrelationShapes();
  void refuses_data();
  void refuses();
  void keepsControlCharactersOffTheTerminal_data();
  void keepsControlCharactersOffTheTerminal();

 private:
  // The file goes under dir_. Opening with WriteOnly truncates, so a row that reuses a name never
  // sees an older fixture's tail.
  QString Write(const QString& name, const QByteArray& content) {
    QString path = dir_.filePath(name);
    QFile file(path);
    // If the file cannot be opened, the path is still returned, and the CLI run on it then fails
    // its exit-code check.
    if (file.open(QIODevice::WriteOnly)) file.write(content);
    return path;
  }
  // It is removed with its files when the test object is destroyed.
  QTemporaryDir dir_;
};

void TestCliData::readsEachShape_data() {
  QTest::addColumn<QByteArray>("file");
  QTest::addColumn<QStringList>("options");
  QTest::addColumn<QStringList>("variables");
  // stated is searched in the notes joined with actualSource, so a reason for leaving a column out
  // and a dialect description can both be matched.
  QTest::addColumn<QString>("stated");  // in the notes or the actual eigenvalues' source
  const QStringList abc{"a", "b", "c"};
  // Every cell is quoted, so the quoted header's embedded line breaks sit in a file whose data
  // cells are all quoted as well.
  const auto quoted = [](double v) { return "\"" + Plain(v) + "\""; };
  // The header starts with an empty quoted name, and each row starts with a quoted "1" to "8", the
  // row-name column that goes unanalysed.
  QTest::newRow("R row names") << "\"\",\"a\",\"b\",\"c\"\n" +
                                      Rows(",", "\n", Plain,
                                           [](int r) { return "\"" + QByteArray::number(r + 1) + "\""; })
                               << QStringList{} << abc
                               << "Not analysed, row names (first column, no name in the header): column 1.";
  // Quartered values keep the correlations and need a decimal mark: 1 / 4 is written "0,25" with a
  // semicolon delimiter and CR LF line ends.
  QTest::newRow("semicolons, decimal commas, CR LF")
      << "a;b;c\r\n" + Rows(";", "\r\n", [](double v) { return QByteArray::number(v / 4).replace('.', ','); })
      << QStringList{} << abc << "semicolon-separated text, decimal comma, CR LF line ends";
  // The first column holds P001 to P008 under "id", so it is set aside as text.
  QTest::newRow("tabs, text ID") << "id\ta\tb\tc\n" +
                                        Rows("\t", "\n", Plain,
                                             [](int r) { return "P00" + QByteArray::number(r + 1); })
                                 << QStringList{} << abc
                                 << "Not analysed, text, e.g. 'P001' at line 2, column 1: 'id' (column 1).";
  // The header names "item\na" and "item\r\nb" keep their embedded LF and CR LF as they stand.
  QTest::newRow("quoted line breaks")
      << "\"item\na\",\"item\r\nb\",\"c\"\n" + Rows(",", "\n", quoted) << QStringList{}
      << QStringList{"item\na", "item\r\nb", "c"} << "Analysed: 3 variables";
  // The ID column counts 101 to 108 and is set aside by its name.
  QTest::newRow("numeric id") << "ID,a,b,c\n" +
                                     Rows(",", "\n", Plain, [](int r) { return QByteArray::number(101 + r); })
                              << QStringList{} << abc
                              << "Not analysed, named like an identifier: 'ID' (column 1).";
  // The identifier column comes last here, named in two words, so detection by name must reach
  // past the first column.
  QByteArray lastId = "a,b,c,Respondent No\n";
  for (std::size_t r = 0; r < 8; ++r) {
    lastId += Plain(kScores[0][r]) + "," + Plain(kScores[1][r]) + "," + Plain(kScores[2][r]) + "," +
              QByteArray::number(501 + r) + "\n";
  }
  QTest::newRow("numeric id, last and spelt out")
      << lastId << QStringList{} << abc
      << "Not analysed, named like an identifier: 'Respondent No' (column 4).";
  // The two extra rows hold the code three times, once as -99.0, so the code matches numerically
  // and not only as text. Listwise removal of those 2 rows leaves kScores.
  QTest::newRow("-99 codes")
      << "a,b,c\n" + Rows(",", "\n", Plain) + "-99,3,4\n5,-99.0,-99\n"
      << QStringList{"--missing", "listwise", "--missing-code", "-99"} << abc
      << "Missing values (empty, NA, NaN, '.', '?', -99): 3 cells in 2 of 10 rows; listwise: the 2 "
         "incomplete rows set aside, N = 8.";
  // "NA" and an empty cell each mark one missing value; with no --missing-code, the notes name
  // only the default markers.
  QTest::newRow("NA and empty") << "a,b,c\n" + Rows(",", "\n", Plain) + "NA,3,4\n5,,6\n"
                                << QStringList{"--missing", "listwise"} << abc
                                << "listwise: the 2 incomplete rows set aside, N = 8.";
  // The rows start with a UTF-8 byte order mark, use CR alone as the line end and have no header,
  // so the variables are named V1 to V3.
  QTest::newRow("pipes, byte order mark, CR, no header")
      << "\xEF\xBB\xBF" + Rows("|", "\r", Plain) << QStringList{"--no-header"}
      << QStringList{"V1", "V2", "V3"}
      << "pipe-separated text, decimal point, CR line ends, UTF-8 byte order mark";
  // `first` writes two cells per row: r % 3 under x and a constant 7 under noise.
  QTest::newRow("columns left out by name")
      << "x,noise,a,b,c\n" + Rows(",", "\n", Plain, [](int r) { return QByteArray::number(r % 3) + ",7"; })
      << QStringList{"--exclude", "x,noise"} << abc
      << "Not analysed, left out by --exclude: 'x' (column 1), 'noise' (column 2).";
  // "a-c" names a range of columns from a to c, leaving x out.
  QTest::newRow("a range of columns")
      << "x,a,b,c\n" + Rows(",", "\n", Plain, [](int r) { return QByteArray::number(r % 3); })
      << QStringList{"--columns", "a-c"} << abc << "Not analysed, not listed in --columns: 'x' (column 1).";
}

void TestCliData::readsEachShape() {
  QFETCH(QByteArray, file);
  QFETCH(QStringList, options);
  QFETCH(QStringList, variables);
  QFETCH(QString, stated);
  const QString path = Write("shape.csv", file);
  const CliRun run =
      runCli(QStringList{"compare", "--data", path, "--json", "--replications", "20"} + options);
  QVERIFY2(run.exitCode == 0, run.err.constData());
  const QJsonObject object = JsonOf(run);
  // Every row's file, once its extra columns and rows are set aside, holds kScores, so one
  // expected set of eigenvalues serves every row.
  CompareActual(object, Eigenvalues(Correlation(kScores)));
  QCOMPARE(object["subjects"].toInt(), 8);
  // Rows that pass --missing must report listwise deletion; the others must state that nothing was
  // missing.
  QVERIFY(object["methods"].toString().contains(options.contains("--missing")
                                                    ? "listwise deletion"
                                                    : "No value of the analysed variables was missing."));
  QCOMPARE(object["data"].toObject()["variables"].toVariant().toStringList(), variables);
  const QString said = Notes(object) + '\n' + object["actualSource"].toString();
  QVERIFY2(said.contains(stated), qPrintable(said));
}

// kScores as a, b, c beside a column that is a date, a time or an
// identifier, in the file kinds that mark dates: analysed without it (the
// eigenvalues of kScores), and named with the reason; or, asked for or
// rated, analysed with a note.
void TestCliData::leavesOutDatesAndIdentifiers_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QByteArray>("file");
  QTest::addColumn<QStringList>("options");
  QTest::addColumn<QStringList>("variables");
  QTest::addColumn<QString>("stated");  // in the notes
  const QStringList abc{"a", "b", "c"};
  // 16 rows: kScores twice (the same correlations), beside 1..16 as
  // identifiers or a 1-5 rating.
  const auto twice = [](const char* first, const std::function<QByteArray(int)>& extra) {
    QByteArray text = QByteArray(first) + ",a,b,c\n";
    for (int copy = 0; copy < 2; ++copy)
      text += Rows(",", "\n", Plain, [&](int r) { return extra(copy * 8 + r); });
    return text;
  };
  // count gives 1 to 16, a different whole number in every row, as an identifier has.
  const auto count = [](int r) { return QByteArray::number(r + 1); };
  // This gives 1, 3, 5, 2, 4, then repeats every five rows, so values recur as a rating's do.
  const auto rating = [](int r) { return QByteArray::number((r * 7) % 5 + 1); };
  QTest::newRow("csv, userid 1..16")
      << "ids.csv" << twice("userid", count) << QStringList{} << abc
      << "Not analysed, an identifier (a different whole number in every row): "
         "'userid' (column 1).";
  QTest::newRow("csv, lfdn asked for by --columns")
      << "ids.csv" << twice("lfdn", count) << QStringList{"--columns", "lfdn,a"} << QStringList{"lfdn", "a"}
      << "column 1 ('lfdn') holds a different whole number in every row, as an identifier does; analysed as "
         "--columns asks.";
  QTest::newRow("csv, a rating named case")
      << "ratings.csv" << twice("case", rating) << QStringList{} << QStringList{"case", "a", "b", "c"}
      << "column 1 ('case') is named like an identifier, but its values repeat as a rating's do: analysed; "
         "leave it out with --exclude case.";
#if defined(VELMORA_HAVE_READSTAT)
  using statistical_test_files::Variable;
  using velmora::input::StatisticalFormat;
  // The lambda builds a file with a, b and c in the number format and a fourth column, born, in
  // the given date or time format. born holds 8 consecutive values from `value` upward.
  const auto statistical = [](StatisticalFormat format, const std::string& number, const std::string& date,
                              double value) {
    return QByteArray::fromStdString(statistical_test_files::WriteVariables(
        format, {{"a", number, kScores[0]},
                 {"b", number, kScores[1]},
                 {"c", number, kScores[2]},
                 {"born", date,
                  std::vector<double>{value, value + 1, value + 2, value + 3, value + 4, value + 5, value + 6,
                                      value + 7}}}));
  };
  QTest::newRow("SPSS DATE11") << "dates.sav"
                               << statistical(StatisticalFormat::SpssSystem, "F8.2", "DATE11", 13e9)
                               << QStringList{} << abc
                               << "Not analysed, date (format DATE11): 'born' (column 4).";
  QTest::newRow("SPSS TIME8") << "times.sav"
                              << statistical(StatisticalFormat::SpssSystem, "F8.2", "TIME8", 3600)
                              << QStringList{} << abc
                              << "Not analysed, time (format TIME8): 'born' (column 4).";
  QTest::newRow("Stata %td") << "dates.dta" << statistical(StatisticalFormat::Stata, "%9.0g", "%td", 21000)
                             << QStringList{} << abc << "Not analysed, date (format %td): 'born' (column 4).";
  QTest::newRow("Stata %tc asked for")
      << "dates.dta" << statistical(StatisticalFormat::Stata, "%9.0g", "%tc", 1.8e12)
      << QStringList{"--columns", "a,born"} << QStringList{"a", "born"}
      << "column 4 ('born') is a date (format %tc), analysed as --columns asks: as the number the file "
         "stores.";
  // Only the start of the message is matched, since the format name may be reported with or
  // without its width.
  QTest::newRow("SAS DATETIME20") << "dates.sas7bdat"
                                  << statistical(StatisticalFormat::Sas, "BEST12", "DATETIME20", 1.8e9)
                                  << QStringList{} << abc << "Not analysed, date (format DATETIME";
  QTest::newRow("SAS transport DATE9")
      << "dates.xpt" << statistical(StatisticalFormat::SasTransport, "BEST12", "DATE9", 21000)
      << QStringList{} << abc << "Not analysed, date (format DATE";
#endif
#if defined(VELMORA_TEST_WORKBOOKS)
  // The built-in date format 14 on cell style 1.
  const std::string styles = "<cellXfs count=\"2\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/></cellXfs>";
  // The header row holds inline strings a, b, c and born, with no style, so they read as names.
  std::string rows = "<row>";
  for (const char* name : {"a", "b", "c", "born"})
    rows += std::string("<c t=\"inlineStr\"><is><t>") + name + "</t></is></c>";
  rows += "</row>";
  for (std::size_t r = 0; r < 8; ++r) {
    rows += "<row>";
    for (std::size_t c = 0; c < 3; ++c) rows += "<c><v>" + Plain(kScores[c][r]).toStdString() + "</v></c>";
    // Each born cell carries s="1", the style with number format 14, beside plain unstyled kScores
    // cells.
    rows += "<c s=\"1\"><v>" + std::to_string(45306 + r) + "</v></c></row>";
  }
  QTest::newRow("xlsx, a date-formatted column")
      << "dates.xlsx" << QByteArray::fromStdString(workbook_test_files::Xlsx({{"Data", rows}}, {}, styles))
      << QStringList{} << abc << "Not analysed, date: 'born' (column 4).";
#endif
}

void TestCliData::leavesOutDatesAndIdentifiers() {
  QFETCH(QString, name);
  QFETCH(QByteArray, file);
  QFETCH(QStringList, options);
  QFETCH(QStringList, variables);
  QFETCH(QString, stated);
  // An empty fixture would test nothing, so the check stops such a row here.
  QVERIFY(!file.isEmpty());
  const QString path = Write(name, file);
  const CliRun run =
      runCli(QStringList{"compare", "--data", path, "--json", "--replications", "20"} + options);
  QVERIFY2(run.exitCode == 0, run.err.constData());
  const QJsonObject object = JsonOf(run);
  QCOMPARE(object["data"].toObject()["variables"].toVariant().toStringList(), variables);
  // The eigenvalues are compared only when the analysed set is exactly a, b, c. Rows that keep
  // lfdn, case or born check only the names and the note.
  if (variables == QStringList{"a", "b", "c"}) CompareActual(object, Eigenvalues(Correlation(kScores)));
  QVERIFY2(Notes(object).contains(stated), qPrintable(Notes(object)));
}

void TestCliData::forcedDialectReadsWhatDetectionMisreads_data() {
  QTest::addColumn<QByteArray>("file");
  QTest::addColumn<QStringList>("options");
  QTest::addColumn<QString>("stated");
  // A first column of number lists joined by another mark: cut at that mark
  // each row gives more numbers than the true delimiter does, so detection
  // takes the wrong one.
  const std::pair<const char*, char> delimiters[] = {
      {"comma", ','}, {"semicolon", ';'}, {"tab", '\t'}, {"pipe", '|'}};
  for (const auto& [name, mark] : delimiters) {
    // This is a one-character C string for the mark, used both to build the file and as the
    // --delimiter value.
    const char separator[] = {mark, '\0'};
    // The joiner is ';' when the delimiter is ',' and ',' otherwise, so it always differs from the
    // delimiter.
    const char joiner = mark == ',' ? ';' : ',';
    const QByteArray file = "answered" + QByteArray(separator) + "a" + separator + "b" + separator + "c\n" +
                            Rows(separator, "\n", Plain, [joiner](int r) { return NumberList(r, joiner); });
    const QString stated = QString(name) +
                           "-separated text, decimal point, LF line ends, delimiter given, "
                           "decimal mark detected";
    // The same file is checked twice: once with the delimiter's name and once with the character
    // itself.
    QTest::newRow(name) << file << QStringList{"--delimiter", name} << stated;
    QTest::newRow(separator) << file << QStringList{"--delimiter", separator} << stated;
  }
  // Decimal marks that first appear after the rows the dialect is detected from.
  const QByteArray lateCommas = "a;b;c\n" + WholeThenLate(";", [](double v) { return Plain(v) + ",0"; });
  const QString commaGiven =
      "semicolon-separated text, decimal comma, LF line ends, delimiter detected, "
      "decimal mark given";
  QTest::newRow("decimal comma") << lateCommas << QStringList{"--decimal", "comma"} << commaGiven;
  QTest::newRow("decimal ,") << lateCommas << QStringList{"--decimal", ","} << commaGiven;
  // Codes such as 3,1 read as decimal commas and outnumber the decimal points.
  const QByteArray codes = "section;a;b;c\n" + WholeThenLate(
                                                   ";", [](double v) { return Plain(v) + ".0"; },
                                                   [](int r) { return QByteArray::number(r + 1) + ",1"; });
  const QString pointGiven =
      "semicolon-separated text, decimal point, LF line ends, delimiter detected, "
      "decimal mark given";
  // With the point given, "3,1" is no number, so section is set aside and a, b and c remain.
  QTest::newRow("decimal point") << codes << QStringList{"--decimal", "point"} << pointGiven;
  QTest::newRow("decimal .") << codes << QStringList{"--decimal", "."} << pointGiven;
  // A comma-separated file whose decimal commas are quoted: a decimal comma
  // is never detected beside a comma delimiter.
  QTest::newRow("decimal comma in comma-separated text")
      << "a,b,c\n" + Rows(",", "\n",
                          [](double v) { return "\"" + QByteArray::number(v / 4).replace('.', ',') + "\""; })
      << QStringList{"--decimal", "comma"}
      << "comma-separated text, decimal comma, LF line ends, delimiter detected, decimal mark given";
}

void TestCliData::forcedDialectReadsWhatDetectionMisreads() {
  QFETCH(QByteArray, file);
  QFETCH(QStringList, options);
  QFETCH(QString, stated);
  const QString path = Write("dialect.csv", file);
  const QStringList base{"compare", "--data", path, "--json", "--replications", "20"};
  // The run without the option must fail or analyse other columns. If detection read the file
  // right, the row would no longer show what the option adds.
  const CliRun detected = runCli(base);
  const QStringList abc{"a", "b", "c"};
  QVERIFY2(detected.exitCode != 0 ||
               JsonOf(detected)["data"].toObject()["variables"].toVariant().toStringList() != abc,
           "detection reads this file right: it no longer shows what the option is for");
  // The same file, now with the option, must be read as a, b and c exactly.
  const CliRun run = runCli(base + options);
  QVERIFY2(run.exitCode == 0, run.err.constData());
  const QJsonObject object = JsonOf(run);
  CompareActual(object, Eigenvalues(Correlation(kScores)));
  QCOMPARE(object["data"].toObject()["variables"].toVariant().toStringList(), abc);
  QVERIFY2(object["actualSource"].toString().contains(stated), qPrintable(object["actualSource"].toString()));
}

void TestCliData::pairwiseTakesTheFewestPairRows_data() {
  // Each hole is column * 8 + row; for example, 8 + 4 is b's fifth row.
  QTest::addColumn<QList<int>>("holes");  // column * 8 + row of each missing value
  QTest::addColumn<int>("fewest");        // counted by hand: the rows complete for the emptiest pair
  QTest::addColumn<int>("most");
  // Missing rows: a {1}, b {4, 6}, c {0}. The pairs then have a-b 5 rows, a-c 6 and b-c 5, so the
  // fewest is 5 and the most is 6.
  QTest::newRow("a hole in each column, fewest for a and b and for b and c")
      << QList<int>{1, 8 + 4, 8 + 6, 16 + 0} << 5 << 6;
  QTest::newRow("fewest for a and b, two holes in one row") << QList<int>{0, 1, 8 + 2, 16 + 0} << 5 << 6;
  // Missing rows: a {1, 2}, c {3, 4}, b {5}. The a-c pair keeps 4 rows, which is more than the 3
  // complete rows that listwise deletion would leave.
  QTest::newRow("fewest for a and c, more than the complete rows")
      << QList<int>{1, 2, 16 + 3, 16 + 4, 8 + 5} << 4 << 5;
  // Only b and c have holes, in rows 1, 2 and 3. The b-c pair keeps 5 rows and the a-c pair keeps
  // 7.
  QTest::newRow("fewest for b and c alone, a complete") << QList<int>{8 + 1, 8 + 2, 16 + 3} << 5 << 7;
}

void TestCliData::pairwiseTakesTheFewestPairRows() {
  QFETCH(QList<int>, holes);
  QFETCH(int, fewest);
  QFETCH(int, most);
  Columns values = kScores;
  // The holes are set to NaN in a copy, which is what Textbook skips.
  for (const int hole : holes) values[std::size_t(hole / 8)][std::size_t(hole % 8)] = NAN;
  QByteArray file = "a,b,c\n";
  for (std::size_t r = 0; r < 8; ++r) {
    for (std::size_t c = 0; c < 3; ++c)
      file += (c ? "," : "") + (std::isnan(values[c][r]) ? QByteArray("NA") : Plain(values[c][r]));
    file += '\n';
  }
  Matrix pairwise{};
  int counted = 8;
  // Each off-diagonal pair is visited twice with the same count, and the smallest count over all
  // pairs becomes counted.
  for (std::size_t i = 0; i < 3; ++i) {
    for (std::size_t j = 0; j < 3; ++j) {
      int rows = 0;
      pairwise[i][j] = i == j ? 1.0 : Textbook(values[i], values[j], &rows);
      if (i != j) counted = std::min(counted, rows);
    }
  }
  // This checks the hand-counted fewest against the fixture itself before the CLI is run.
  QCOMPARE(counted, fewest);
  const CliRun run = runCli({"compare", "--data", Write("holes.csv", file), "--missing", "pairwise", "--json",
                             "--replications", "20"});
  QVERIFY2(run.exitCode == 0, run.err.constData());
  const QJsonObject object = JsonOf(run);
  CompareActual(object, Eigenvalues(pairwise));
  // Under pairwise deletion, the reported subjects equal the smallest pair count, not the 8 rows.
  QCOMPARE(object["subjects"].toInt(), fewest);
  const QJsonObject missing = object["data"].toObject()["missing"].toObject();
  QCOMPARE(missing["rule"].toString(), QString("pairwise"));
  QCOMPARE(missing["fewestPairRows"].toInt(), fewest);
  QCOMPARE(missing["mostPairRows"].toInt(), most);
  QCOMPARE(missing["positiveDefinite"].toBool(), true);
  QVERIFY(object["methods"].toString().contains("pairwise deletion"));
}

void TestCliData::warnsOfAnIndefinitePairwiseMatrix() {
  // r = 1, 1 and -1 from three disjoint sets of rows: no complete data give that.
  const QString path =
      Write("indefinite.csv", "x,y,z\n1,1,\n2,2,\n3,3,\n,1,1\n,2,2\n,3,3\n1,,3\n2,,2\n3,,1\n");
  // There is no --json, so the text report's Note line can be checked along with the stderr
  // warning.
  const CliRun run = runCli({"compare", "--data", path, "--missing", "pairwise", "--replications", "20"});
  QCOMPARE(run.exitCode, 0);
  QVERIFY2(run.err.contains(
               "velmora-cli: warning: The pairwise correlation matrix is not positive definite (smallest "
               "eigenvalue -1.0000)"),
           run.err.constData());
  QVERIFY(run.out.contains("Note:          The pairwise correlation matrix is not positive definite"));
}

void TestCliData::warnsOfUndeclaredMissingCodes() {
  // One extra row puts -99 in a, outside a's other values of 1 to 8.
  const QString path = Write("codes.csv", "a,b,c\n" + Rows(",", "\n", Plain) + "-99,3,4\n");
  const QByteArray warning =
      "'a' holds -99 in 1 row, far from its other values (1 to 8): if -99 marks a missing "
      "value, give --missing-code -99.";
  // Without a declared code, the run still succeeds; the warning goes to stderr and the same words
  // appear as a note on stdout.
  const CliRun undeclared = runCli({"compare", "--data", path, "--replications", "20"});
  QCOMPARE(undeclared.exitCode, 0);
  QVERIFY2(undeclared.err.contains("velmora-cli: warning: " + warning), undeclared.err.constData());
  QVERIFY(undeclared.out.contains("Note:          " + warning));
  // Once the code is declared, its row counts as missing and listwise removes it, and stderr must
  // then stay empty.
  const CliRun declared = runCli(
      {"compare", "--data", path, "--missing-code", "-99", "--missing", "listwise", "--replications", "20"});
  QCOMPARE(declared.exitCode, 0);
  QCOMPARE(declared.err, QByteArray());
}

void TestCliData::groupsUndeclaredMissingCodes_data() {
  // Each column a value of 1-5 on 40 rows, then rows holding the codes:
  // `codes` gives per column the code it holds (0: none) and how often.
  QTest::addColumn<int>("columns");
  QTest::addColumn<QList<int>>("codes");
  QTest::addColumn<int>("times");
  QTest::addColumn<QByteArrayList>("warnings");
  QTest::newRow("one code in three columns")
      << 3 << QList<int>{-99, -99, -99} << 1
      << QByteArrayList{
             "'c1', 'c2', 'c3' hold -99 in 1 row each, far from their other values (1 to 5): if -99 "
             "marks a missing value, give --missing-code -99."};
  QTest::newRow("two codes")
      << 4 << QList<int>{-99, 999, 0, -99} << 2
      << QByteArrayList{
             "'c1', 'c4' hold -99 in 2 rows each, far from their other values (1 to 5): if -99 marks a "
             "missing value, give --missing-code -99.",
             "'c2' holds 999 in 2 rows, far from its other values (1 to 5): if 999 marks a missing "
             "value, give --missing-code 999."};
  // Every column gets the same code, so the list in the warning is cut after 12 names and the rest
  // are counted.
  QList<int> everyColumn(24, -99);
  QTest::newRow("one code in 24 columns")
      << 24 << everyColumn << 1
      << QByteArrayList{
             "'c1', 'c2', 'c3', 'c4', 'c5', 'c6', 'c7', 'c8', 'c9', 'c10', 'c11', 'c12', ... and 12 more "
             "(24 columns) hold -99 in 1 row each, far from their other values (1 to 5): if -99 marks a "
             "missing value, give --missing-code -99."};
}

void TestCliData::groupsUndeclaredMissingCodes() {
  // One warning per code, naming its columns and the one option that marks
  // them, on standard error and once among the notes.
  QFETCH(int, columns);
  QFETCH(QList<int>, codes);
  QFETCH(int, times);
  QFETCH(QByteArrayList, warnings);
  QByteArray file;
  // The header names the columns c1, c2 and so on up to the column count.
  for (int c = 0; c < columns; ++c) file += (c ? ",c" : "c") + QByteArray::number(c + 1);
  file += '\n';
  // A fixed-seed linear congruential sequence, wrapping modulo 2^32, fills the 40 rows the same
  // way on every run.
  unsigned state = 7;
  for (int r = 0; r < 40; ++r) {
    for (int c = 0; c < columns; ++c) {
      state = state * 1103515245u + 12345u;
      // The bits above the low 16 are taken mod 5 and offset by 1, which gives cells from 1 to 5.
      file += (c ? "," : "") + QByteArray::number(1 + (state >> 16) % 5);
    }
    file += '\n';
  }
  for (int t = 0; t < times; ++t) {
    for (int c = 0; c < columns; ++c) {
      // A column with code 0 gets 3 instead, an ordinary value, so it raises no warning.
      file += (c ? "," : "") + QByteArray::number(codes[c] != 0 ? codes[c] : 3);
    }
    file += '\n';
  }
  const CliRun run = runCli({"compare", "--data", Write("grouped.csv", file), "--replications", "20"});
  QVERIFY2(run.exitCode == 0, run.err.constData());
  // The counts must match exactly, so no other warning may appear and no code may be warned of
  // twice.
  QCOMPARE(run.err.count("velmora-cli: warning: "), warnings.size());
  QCOMPARE(run.out.count("give --missing-code"), warnings.size());
  for (const QByteArray& warning : warnings) {
    // The trailing "\n" makes each warning match whole, not as the prefix of a longer message.
    QVERIFY2(run.err.contains("velmora-cli: warning: " + warning + "\n"), run.err.constData());
    QCOMPARE(run.out.count("Note:          " + warning + "\n"), 1);
  }
}

void TestCliData::everyOutputFormStatesTheRule() {
  // The "NA" and "." rows hold 2 missing values; listwise removal leaves 8 of 10 rows.
  const QString path = Write("na.csv", "a,b,c\n" + Rows(",", "\n", Plain) + "NA,3,4\n5,.,6\n");
  const QStringList base{"compare", "--data", path, "--missing", "listwise", "--replications", "20"};
  const QByteArray rule = "listwise: the 2 incomplete rows set aside, N = 8.";
  const QByteArray methods =
      "The 2 missing values (empty, NA, NaN, '.', '?') were handled by listwise deletion: 2 of the "
      "10 cases were set aside, leaving N = 8.";
  // In the text form, the rule, the methods paragraph and the source description all go to stdout.
  const CliRun text = runCli(base);
  QVERIFY(text.out.contains("Actual:        the correlation matrix of the raw scores in '" + path.toUtf8() +
                            "' (comma-separated"));
  QVERIFY(text.out.contains("Note:          Analysed: 3 variables (a, b, c).\n"));
  QVERIFY(text.out.contains(rule));
  QVERIFY(text.out.contains(methods));
  const CliRun json = runCli(base + QStringList{"--json"});
  const QJsonObject object = JsonOf(json);
  const QJsonObject missing = object["data"].toObject()["missing"].toObject();
  QCOMPARE(missing["rule"].toString(), QString("listwise"));
  QCOMPARE(missing["rowsSetAside"].toInt(), 2);
  QCOMPARE(missing["subjects"].toInt(), 8);
  QCOMPARE(object["data"].toObject()["variableCount"].toInt(), 3);
  QVERIFY(object["methods"].toString().contains(methods));
  // In the CSV form, stdout holds only the table, so the notes are checked on stderr instead.
  const CliRun csv = runCli(base + QStringList{"--csv"});
  QVERIFY(csv.out.startsWith("seed,kind,position,"));
  QVERIFY2(csv.err.contains(rule) && csv.err.contains("velmora-cli: Analysed: 3 variables (a, b, c).") &&
               csv.err.contains("comma-separated text"),
           csv.err.constData());
}

void TestCliData::readsStatisticalFiles_data() {
  QTest::addColumn<int>("format");
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("markers");  // the missing markers the file used, as every output names them
  QTest::newRow("SPSS, user-missing codes and ranges") << 0 << "survey.sav"
                                                       << "declared -99, system-missing, declared 90 to 99";
  // The file has a .csv name but statistical-file content, and the expected source comes from that
  // content.
  QTest::newRow("Stata, special missing values, named as text") << 1 << "survey.csv"
                                                                << ".a, system-missing";
}

void TestCliData::readsStatisticalFiles() {
#if defined(VELMORA_HAVE_READSTAT)
  QFETCH(int, format);
  QFETCH(QString, name);
  QFETCH(QString, markers);
  using velmora::input::StatisticalFormat;
  // Ten cases: SCORE is missing in four (declared and system missing), LEVEL
  // in two more only in SPSS (90-99 declared missing there), ID is text.
  const std::string file = statistical_test_files::WriteFile(
      format == 0 ? StatisticalFormat::SpssSystem : StatisticalFormat::Stata, 10);
  QVERIFY(!file.empty());
  const QString path = Write(name, QByteArray::fromStdString(file));
  const CliRun run =
      runCli({"compare", "--data", path, "--missing", "listwise", "--json", "--replications", "20"});
  QVERIFY2(run.exitCode == 0, run.err.constData());
  const QJsonObject object = JsonOf(run);
  // The complete cases are the first, third and fifth of each five: SCORE
  // 1.5, 3.25, -2 against LEVEL 7, 8, 10, twice.
  const std::vector<double> score{1.5, 3.25, -2, 1.5, 3.25, -2};
  const std::vector<double> level{7, 8, 10, 7, 8, 10};
  const double r = Textbook(score, level);
  CompareActual(object, {1 + std::abs(r), 1 - std::abs(r)});
  // Six complete cases remain out of ten.
  QCOMPARE(object["subjects"].toInt(), 6);
  QCOMPARE(object["data"].toObject()["variables"].toVariant().toStringList(),
           (QStringList{"SCORE", "LEVEL"}));
  QVERIFY2(Notes(object).contains("Not analysed, text: 'ID' (column 3)."), qPrintable(Notes(object)));
  QVERIFY2(object["actualSource"].toString().contains(format == 0 ? "SPSS" : "Stata"),
           qPrintable(object["actualSource"].toString()));
  // The markers this file used, not those of text files, in every form.
  QCOMPARE(object["data"].toObject()["missing"].toObject()["markers"].toString(), markers);
  QVERIFY2(Notes(object).contains("Missing values (" + markers + "): "), qPrintable(Notes(object)));
  QVERIFY2(object["methods"].toString().contains("(" + markers + ") were handled by listwise deletion"),
           qPrintable(object["methods"].toString()));
  // Missing values from these files must never be named as NaN in the notes or the methods.
  QVERIFY(!Notes(object).contains("NaN") && !object["methods"].toString().contains("NaN"));
#else
  QSKIP("built without ReadStat");
#endif
}

// kScores under the names a, b, c on the second sheet "Scores" of a workbook
// whose first sheet holds a note; as .xlsx, .ods and gzip-compressed text.
void TestCliData::readsSpreadsheetsAndCompressedText_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QByteArray>("file");
  QTest::addColumn<QStringList>("options");
  QTest::addColumn<QString>("source");
#if defined(VELMORA_TEST_WORKBOOKS)
  // The xlsx header row uses explicit cell references; the data rows leave them out, so cells are
  // placed by order.
  std::string xlsxRows =
      "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>a</t></is></c>"
      "<c r=\"B1\" t=\"inlineStr\"><is><t>b</t></is></c>"
      "<c r=\"C1\" t=\"inlineStr\"><is><t>c</t></is></c></row>";
  std::string odsRows = "<table:table-row>";
  for (const char* name : {"a", "b", "c"}) {
    odsRows += std::string("<table:table-cell office:value-type=\"string\"><text:p>") + name +
               "</text:p></table:table-cell>";
  }
  odsRows += "</table:table-row>";
  for (int r = 0; r < 8; ++r) {
    xlsxRows += "<row>";
    odsRows += "<table:table-row>";
    for (std::size_t c = 0; c < 3; ++c) {
      const std::string value = QByteArray::number(kScores[c][std::size_t(r)]).toStdString();
      xlsxRows += "<c><v>" + value + "</v></c>";
      // The ods cells carry the value in office:value with type float and have no text content.
      odsRows += "<table:table-cell office:value-type=\"float\" office:value=\"" + value + "\"/>";
    }
    xlsxRows += "</row>";
    odsRows += "</table:table-row>";
  }
  // The first sheet holds a single text cell, so reading the first sheet would give no usable
  // variables.
  const std::string note = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>see Scores</t></is></c></row>";
  const std::string odsNote =
      "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>see Scores</text:p>"
      "</table:table-cell></table:table-row>";
  QTest::newRow("xlsx, sheet by name")
      << "scores.xlsx"
      << QByteArray::fromStdString(workbook_test_files::Xlsx({{"Notes", note}, {"Scores", xlsxRows}}))
      << QStringList{"--sheet", "Scores"} << "Excel workbook, sheet 'Scores'";
  // The sheet is given by position, 2, rather than by name.
  QTest::newRow("ods, sheet by position")
      << "scores.ods"
      << QByteArray::fromStdString(workbook_test_files::Ods({{"Notes", odsNote}, {"Scores", odsRows}}))
      << QStringList{"--sheet", "2"} << "OpenDocument spreadsheet, sheet 'Scores'";
  const QByteArray csv = "a,b,c\n" + Rows(",", "\n", Plain);
  // This is the plain comma-separated kScores text, gzipped, with a .csv.gz name.
  QTest::newRow("gzip-compressed text")
      << "scores.csv.gz" << QByteArray::fromStdString(gzip_test_files::Gzipped(csv.toStdString()))
      << QStringList{} << "gzip-compressed comma-separated text";
#endif
}

void TestCliData::readsSpreadsheetsAndCompressedText() {
#if defined(VELMORA_TEST_WORKBOOKS)
  QFETCH(QString, name);
  QFETCH(QByteArray, file);
  QFETCH(QStringList, options);
  QFETCH(QString, source);
  // An empty fixture means the workbook helpers produced nothing, so the check stops such a row
  // here.
  QVERIFY(!file.isEmpty());
  const QString path = Write(name, file);
  const CliRun run =
      runCli(QStringList{"compare", "--data", path, "--json", "--replications", "20"} + options);
  QVERIFY2(run.exitCode == 0, run.err.constData());
  const QJsonObject object = JsonOf(run);
  CompareActual(object, Eigenvalues(Correlation(kScores)));
  QCOMPARE(object["subjects"].toInt(), 8);
  QCOMPARE(object["data"].toObject()["variables"].toVariant().toStringList(), (QStringList{"a", "b", "c"}));
  QVERIFY2(object["actualSource"].toString().contains(source), qPrintable(object["actualSource"].toString()));
#else
  QSKIP("built without the spreadsheet libraries");
#endif
}

void TestCliData::readsCorrelationShapes_data() {
  QTest::addColumn<QByteArray>("file");
  QTest::addColumn<QString>("shape");
  const Matrix r = Correlation(kScores);
  const auto number = [](double v, bool comma) {
    // 17 significant digits carry each double exactly, so the parsed matrix can meet the 1e-12
    // tolerance.
    QByteArray text = QByteArray::number(v, 'g', 17);
    return comma ? text.replace('.', ',') : text;
  };
  // The lower triangle has a header, semicolons and CR LF line ends. The upper triangle has a
  // leading-tab header and row labels. The full matrix has neither header nor labels.
  QByteArray lower = "a;b;c\r\n", upper = "\ta\tb\tc\n", full;
  for (std::size_t i = 0; i < 3; ++i) {
    upper += QByteArray(1, char('a' + i));
    for (std::size_t j = 0; j < 3; ++j) {
      // Row i keeps columns 0 to i with decimal commas, so row c holds three cells.
      if (j <= i) lower += (j ? ";" : "") + number(r[i][j], true);
      // Every row keeps a tab per column, and the cells left of the diagonal stay empty.
      upper += '\t' + (j >= i ? number(r[i][j], false) : QByteArray());
      full += (j ? "," : "") + number(r[i][j], false);
    }
    lower += "\r\n";
    upper += '\n';
    full += '\n';
  }
  QTest::newRow("lower triangle, semicolons, decimal commas")
      << lower << "lower triangle, 3 variables, semicolon-separated text, decimal comma";
  QTest::newRow("upper triangle, tabs, labelled")
      << upper << "upper triangle, 3 variables, tab-separated text";
  QTest::newRow("full matrix") << full << "full matrix, 3 variables, comma-separated text";
}

void TestCliData::readsCorrelationShapes() {
  QFETCH(QByteArray, file);
  QFETCH(QString, shape);
  const QString path = Write("matrix.csv", file);
  const CliRun run =
      runCli({"compare", "--correlation", path, "--subjects", "8", "--json", "--replications", "20"});
  QVERIFY2(run.exitCode == 0, run.err.constData());
  const QJsonObject object = JsonOf(run);
  CompareActual(object, Eigenvalues(Correlation(kScores)));
  QVERIFY2(object["actualSource"].toString().contains(shape), qPrintable(object["actualSource"].toString()));
}

void TestCliData::refusesAStatisticalFileWithoutCases() {
#if defined(VELMORA_HAVE_READSTAT)
  // This is a file of the same kind as in readsStatisticalFiles but with zero cases.
  const std::string file =
      statistical_test_files::WriteFile(velmora::input::StatisticalFormat::SpssSystem, 0);
  QVERIFY(!file.empty());
  const CliRun run = runCli({"compare", "--data", Write("empty.sav", QByteArray::fromStdString(file))});
  // Exit code 2 marks a refused input.
  QCOMPARE(run.exitCode, 2);
  QVERIFY2(run.err.contains("empty.sav': it holds no cases (rows of data)"), run.err.constData());
#else
  QSKIP("built without ReadStat");
#endif
}

void TestCliData::refuses_data() {
  QTest::addColumn<QStringList>("arguments");  // "@" stands for the file
  QTest::addColumn<QByteArray>("file");
  QTest::addColumn<QString>("message");
  const QStringList data{"compare", "--data", "@"};
  // Two rows are missing 3 values: NA in a, plus both b and c in the last row.
  const QByteArray holes = "a,b,c\n" + Rows(",", "\n", Plain) + "NA,3,4\n5,,\n";
  QTest::newRow("missing values without a rule") << data << holes
                                                 << "3 values are missing (empty, NA, NaN, '.' or a given "
                                                    "code) in 2 of the 10 rows; most in 'a' (1), 'b' (1), "
                                                    "'c' (1). Choose how to handle them: --missing listwise "
                                                    "(analyse the 8 complete rows) or --missing pairwise";
  QTest::newRow("empty column list") << data + QStringList{"--columns", ""} << holes
                                     << "--columns is empty: name the columns to analyse, or leave it out";
  QTest::newRow("unknown rule") << data + QStringList{"--missing", "mean"} << holes
                                << "--missing must be listwise or pairwise (got 'mean')";
  QTest::newRow("unknown delimiter") << data + QStringList{"--delimiter", "colon"} << holes
                                     << "--delimiter must be comma, semicolon, tab or pipe (got 'colon')";
  QTest::newRow("data option with a matrix")
      << QStringList{"compare", "--correlation", "@", "--subjects", "9", "--exclude", "a"}
      << QByteArray("1,0\n0,1\n") << "--exclude goes only with --data";
  // The 1,600,000 bytes are reported as 2 MB against the 1 MB limit.
  QTest::newRow("file larger than allowed")
      << data + QStringList{"--max-file-mb", "1"} << QByteArray(1'600'000, '1')
      << "holds 2 MB, more than the 1 MB read at most; allow more with --max-file-mb N";
  // The fixture written here is unused; the path is a device that never ends.
  QTest::newRow("endless device") << QStringList{"compare", "--data", "/dev/zero"} << QByteArray()
                                  << "cannot read '/dev/zero': it is not a regular file";
  QTest::newRow("SPSS file by content, not by name")
      << data << QByteArray("$FL2@(#) IBM SPSS STATISTICS\0\0", 30)
      << "refused.csv': reading it as SPSS system file (.sav) failed";
  QTest::newRow("R's saved data")
      << data << QByteArray("RDX3\nX\n\0\0\0\3", 12)
      << "refused.csv' is R's saved data (.rds, .RData), which Velmora Analysis does not read (it reads "
         "delimited text (.csv, .tsv, .txt, also gzip-compressed as .csv.gz), Excel workbooks (.xlsx, "
         ".xlsm), "
         "OpenDocument spreadsheets (.ods), SPSS (.sav, .zsav, .por), Stata (.dta) and SAS (.sas7bdat, .xpt) "
         "data "
         "files): in R, save it with write.csv(...) or haven::write_sav(...) and give that file";
  QTest::newRow("a sheet of a text file")
      << data + QStringList{"--sheet", "2"} << holes << "a sheet ('2') was chosen, but '";
  QTest::newRow("one column left") << data << QByteArray("id,a\n1,2\n2,3\n3,5\n")
                                   << "at least 2 variables are needed for a parallel analysis; found 1";
  QByteArray wide = "a,b,c,d\n";
  // 12,000 rows of 4 cells. The 1 MB limit at 24 bytes per cell allows 1,048,576 / 24 = 43,690
  // cells.
  for (int r = 0; r < 12'000; ++r)
    wide += QByteArray::number(r % 7) + ",1,2," + QByteArray::number(r % 5) + "\n";
  QTest::newRow("more cells than the memory allows")
      << data + QStringList{"--max-memory-mb", "1"} << wide
      << "line 10924 brings the cells beyond 43,690, the most numbers held at once (24 bytes each within the "
         "memory limit of 1 MB; allow more with --max-memory-mb N";
  QTest::newRow("memory limit without data")
      << QStringList{"compare", "--correlation", "@", "--subjects", "9", "--max-memory-mb", "5"}
      << QByteArray("1,0\n0,1\n") << "--max-memory-mb goes only with --data";
  QTest::newRow("comma as delimiter and decimal mark")
      << data + QStringList{"--delimiter", "comma", "--decimal", "comma"} << QByteArray("a;b\n1,5;2\n")
      << "--delimiter comma and --decimal comma cannot go together";
  QTest::newRow("header without rows")
      << data << QByteArray("a,b,c\n") << "refused.csv': the file holds a header row and no rows of data";
  QTest::newRow("gap in a triangle") << QStringList{"compare", "--correlation", "@", "--subjects", "9"}
                                     << QByteArray("x;1\ny;0,5;1\nz;0,2;;1\n")
                                     << "line 3, column 3: missing value in the lower triangle";
}

void TestCliData::refuses() {
  QFETCH(QStringList, arguments);
  QFETCH(QByteArray, file);
  QFETCH(QString, message);
  const QString path = Write("refused.csv", file);
  // Only an argument that is exactly "@" is replaced; "@" inside a longer argument stays.
  arguments.replaceInStrings(QRegularExpression("^@$"), path);
  const CliRun run = runCli(arguments);
  QCOMPARE(run.exitCode, 2);
  // A refusal writes nothing to stdout; its message goes only to stderr, with the program prefix.
  QCOMPARE(run.out, QByteArray());
  QVERIFY2(run.err.startsWith("velmora-cli: ") && run.err.contains(message.toUtf8()), run.err.constData());
}

void TestCliData::keepsControlCharactersOffTheTerminal_data() {
  QTest::addColumn<QStringList>(
      "arguments");  // "@" stands for the file, whose first column has the name below
  QTest::addColumn<int>("exitCode");
  // Operating System Command (retitles the window), clear screen, delete,
  // a C1 control (U+009B, CSI), carriage return.
  const QString escapes = QString("\x1b]0;owned\x07|\x1b[2J|\x7f|") + QChar(0x9b) + "|\r";
  const QStringList compare{"compare", "--data", "@", "--replications", "20"};
  QTest::newRow("notes of a CSV report") << compare + QStringList{"--csv"} << 0;
  QTest::newRow("notes of correlate") << QStringList{"correlate", "--data", "@"} << 0;
  QTest::newRow("text report") << compare << 0;
  QTest::newRow("column list in a refusal") << compare + QStringList{"--columns", "z" + escapes} << 2;
  QTest::newRow("file name in a refusal")
      << QStringList{"compare", "--data", "/no/such/" + escapes + ".csv"} << 2;
  // This case expects exit code 1, not the 2 of the other refusals.
  QTest::newRow("output name in a refusal") << compare + QStringList{"--output", "/no/such/" + escapes} << 1;
  QTest::newRow("unknown command") << QStringList{"x" + escapes} << 2;
  QTest::newRow("unknown option") << QStringList{"report", "--" + escapes} << 2;
  QTest::newRow("value in a refusal")
      << QStringList{"simulate", "--variables", escapes, "--subjects", "100"} << 2;
  QTest::newRow("repeated option") << QStringList{"compare", "--data", escapes, "--data", "b"} << 2;
}

// Names and cells of a file, and the user's own arguments, reach messages
// and notes; none of their control characters reaches the terminal.
void TestCliData::keepsControlCharactersOffTheTerminal() {
  QFETCH(QStringList, arguments);
  QFETCH(int, exitCode);
  // The same sequence as the QString in the data rows, in UTF-8, where U+009B is the two bytes C2
  // 9B.
  const QByteArray escapes = QByteArray("\x1b]0;owned\x07|\x1b[2J|\x7f|\xC2\x9B|\r");
  // The escapes are quoted as one header name, so they reach notes and messages as a column name.
  const QString path = Write("escapes.csv", "\"" + escapes + "\",b,c\n" + Rows(",", "\n", Plain));
  arguments.replaceInStrings(QRegularExpression("^@$"), path);
  const CliRun run = runCli(arguments);
  QCOMPARE(run.exitCode, exitCode);
  const QByteArray written = run.out + run.err;
  // At least one replacement character must appear, so the escapes were neither dropped unseen nor
  // passed through.
  QVERIFY2(written.contains("\xEF\xBF\xBD"),
           written.constData());  // each control character is shown as U+FFFD
  // The output is split at newlines, so line breaks are the only control bytes allowed.
  for (const QByteArray& line : written.split('\n')) {
    for (qsizetype i = 0; i < line.size(); ++i) {
      const auto byte = static_cast<unsigned char>(line[i]);
      // C1 controls in UTF-8 are C2 followed by 80 to 9F, so a C2 before a byte up to 9F is
      // refused.
      const bool c1 = byte == 0xC2 && i + 1 < line.size() && static_cast<unsigned char>(line[i + 1]) <= 0x9F;
      QVERIFY2(byte >= 0x20 && byte != 0x7F && !c1,
               qPrintable("a control character at byte " + QString::number(i) + " of " +
                          line.toPercentEncoding()));
    }
  }
}

// No application object is created; each test only writes files and reads the CLI's output.
QTEST_APPLESS_MAIN(TestCliData)
#include "test_cli_data.moc"
