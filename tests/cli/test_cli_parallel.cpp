/*
 * Tests the velmora-cli simulate and compare commands by running the program through runCli and
 * checking its exit code, standard output and standard error. Helpers turn FactorData tables into
 * CSV files, read the JSON reports and split the text tables into cells. expectedSimulation
 * recomputes the data-method simulation on its own with Eigen, so the reported means, standard
 * errors and percentiles can be checked to 1e-12. The _data slots fill rows that QtTest feeds to
 * the slot of the same name. Most tests write into dir_, a single temporary directory for the
 * whole run, and reuse file names there, so each write replaces what an earlier test left.
 */
#include <QtTest>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <random>

#include "tests/support/cli_run.h"
#include "tests/support/parallel_test_data.h"

// velmora-cli simulate and compare run as a subprocess, as a researcher's
// script would run them.

namespace {

using Run = CliRun;

// Parses standard output as one JSON document and returns its top-level object. If the output is
// not a JSON object, the result is empty, so later lookups give null values and the comparisons
// fail instead of crashing.
QJsonObject jsonOf(const Run& run) {
  return QJsonDocument::fromJson(run.out).object();
}

// Creates or truncates the file name inside dir and returns its path even when opening failed, so
// a failed write shows up later as the program's own read error.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& content) {
  QString path = dir.filePath(name);
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) file.write(content);
  return path;
}

// The "<unreadable>" marker makes a comparison with expected content fail visibly rather than
// match an empty file.
QByteArray readFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Writes a header of the column names, then one line per row with 17 significant digits, which is
// enough for each double to read back as the same value the table held.
QByteArray dataCsv(const velmora::analysis::DataTable& data) {
  QByteArray csv;
  for (int c = 0; c < data.columns(); ++c)
    csv += (c ? "," : "") + QByteArray::fromStdString(data.names[std::size_t(c)]);
  csv += '\n';
  for (int r = 0; r < data.rows; ++r) {
    for (int c = 0; c < data.columns(); ++c)
      csv += (c ? "," : "") + QByteArray::number(data.at(r, c), 'g', 17);
    csv += '\n';
  }
  return csv;
}

// The positions of the first result of a JSON report.
QJsonArray positionsOf(const Run& run, int kind = 0) {
  return jsonOf(run)["results"].toArray()[kind].toObject()["positions"].toArray();
}

// The rows of the text report's tables: the lines that start with a
// position number, split at the spaces.
QList<QStringList> tableRows(const QByteArray& text) {
  QList<QStringList> rows;
  for (const QByteArray& line : text.split('\n')) {
    const QStringList cells = QString::fromUtf8(line).split(' ', Qt::SkipEmptyParts);
    bool number = false;
    if (!cells.isEmpty()) cells.front().toInt(&number);
    if (number) rows << cells;
  }
  return rows;
}

// Per position of one kind: the mean of the simulated eigenvalues, its
// standard error and the nearest-rank percentile.
struct Summary {
  std::vector<double> mean;
  std::vector<double> standardError;
  std::vector<double> percentile;
};

// What simulate --method data should give, worked out here another way:
// replication r draws subjects x variables normal values, row by row, from
// the stream seeded with the seed's two halves, the variables, the subjects
// and r; the correlations come from centred columns and the eigenvalues from
// Eigen's solver, the factors' from the matrix with 1 - 1 / (R^-1)_ii on the
// diagonal. The standard error divides the squares by R - 1, the percentile
// is the ceil(P / 100 x R)-th smallest value.
std::vector<Summary> expectedSimulation(int variables, int subjects, int replications, std::uint64_t seed,
                                        int percentileHundredths) {
  // draws[k][p] collects one value per replication for kind k (0 components, 1 factors) at
  // position p.
  const auto v = static_cast<std::size_t>(variables);
  std::vector<std::vector<std::vector<double>>> draws(2, std::vector<std::vector<double>>(v));
  for (int r = 0; r < replications; ++r) {
    // The stream depends only on these five words, so replication r draws the same numbers
    // whichever thread runs it. The order is the seed's low 32 bits, its high 32 bits, variables,
    // subjects and r.
    std::seed_seq words{static_cast<std::uint32_t>(seed & 0xFFFFFFFFu),
                        static_cast<std::uint32_t>(seed >> 32), static_cast<std::uint32_t>(variables),
                        static_cast<std::uint32_t>(subjects), static_cast<std::uint32_t>(r)};
    velmora::simulation::MersenneTwister64 bits(words);
    velmora::simulation::NormalGenerator normal(bits);
    Eigen::MatrixXd data(subjects, variables);
    // Fills subject by subject, each subject's variables in turn, so the draws are consumed in the
    // same order the tool is expected to use.
    for (int i = 0; i < subjects; ++i) {
      for (int j = 0; j < variables; ++j) data(i, j) = normal();
    }
    // Subtracts each column's mean; the cross-products of the centred columns are the sums of
    // squares and co-products.
    const Eigen::MatrixXd centred = data.rowwise() - data.colwise().mean();
    const Eigen::MatrixXd products = centred.transpose() * centred;
    // scale holds 1/sqrt of each column's sum of squares. Multiplying it in on both sides turns
    // the cross-products into a correlation matrix with a unit diagonal.
    const Eigen::VectorXd scale = products.diagonal().cwiseSqrt().cwiseInverse();
    const Eigen::MatrixXd correlation = scale.asDiagonal() * products * scale.asDiagonal();
    Eigen::MatrixXd reduced = correlation;
    // The correlation matrix can only be inverted when there are more subjects than variables.
    // Otherwise reduced stays a copy of the correlation matrix, unit diagonal included.
    if (subjects > variables) {
      const Eigen::MatrixXd inverse = correlation.inverse();
      for (int i = 0; i < variables; ++i) reduced(i, i) = 1.0 - 1.0 / inverse(i, i);
    }
    for (std::size_t k = 0; k < 2; ++k) {
      // SelfAdjointEigenSolver gives the eigenvalues in increasing order, so index v - 1 - p makes
      // position 0 the largest.
      const Eigen::VectorXd ascending = Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd>(
                                            k == 0 ? correlation : reduced, Eigen::EigenvaluesOnly)
                                            .eigenvalues();
      for (std::size_t p = 0; p < v; ++p) draws[k][p].push_back(ascending[Eigen::Index(v - 1 - p)]);
    }
  }
  std::vector<Summary> summaries(2);
  // Integer ceiling of P x R / 10000. For 9500 and 7 replications, (66500 + 9999) / 10000 = 7, the
  // largest; for 5000 and 5, 34999 / 10000 = 3, the median; for 2000 and 4, 17999 / 10000 = 1, the
  // smallest.
  const int rank = (percentileHundredths * replications + 9999) / 10000;
  for (std::size_t k = 0; k < 2; ++k) {
    for (std::vector<double>& values : draws[k]) {
      double sum = 0.0;
      for (const double x : values) sum += x;
      const double mean = sum / replications;
      double squares = 0.0;
      for (const double x : values) squares += (x - mean) * (x - mean);
      // Sorted after the mean and squares are summed in replication order, so only the percentile
      // lookup depends on the ascending order.
      std::sort(values.begin(), values.end());
      summaries[k].mean.push_back(mean);
      // The sample standard deviation (divisor R - 1) over sqrt(R); replications must be at least
      // 2.
      summaries[k].standardError.push_back(std::sqrt(squares / (replications - 1)) / std::sqrt(replications));
      // rank is counted from 1, so rank - 1 indexes the sorted values.
      summaries[k].percentile.push_back(values[std::size_t(rank - 1)]);
    }
  }
  return summaries;
}

// An absolute, inclusive tolerance; it is the same at every magnitude.
bool near(double value, double expected, double tolerance) {
  return std::abs(value - expected) <= tolerance;
}

}  // namespace

// Each private slot is one test, run in declaration order. A slot ending in _data supplies the
// rows for the slot of the same name.
class TestCliParallel : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void simulatePrintsSeedAndDefinition();
  void readsThePercentileAsWritten_data();
  void readsThePercentileAsWritten();
  void simulateIsTheSameOnAnyThreadCount();
  void longRunsShowNoProgressOffATerminal();
  void simulateJsonAndCsvCarryTheSameNumbers();
  void simulateGivesTheValuesOfItsDraws_data();
  void simulateGivesTheValuesOfItsDraws();
  void compareFindsThreeFactorsInData_data();
  void compareFindsThreeFactorsInData();
  void percentileRuleDiffersFromTheMeanRule_data();
  void percentileRuleDiffersFromTheMeanRule();
  void compareCorrelationMatrixInClosedForm();
  void compareNamesRedundantColumns_data();
  void compareNamesRedundantColumns();
  void compareCountsManyRedundantColumns();
  void compareDataAtAnyScale();
  void compareStatesTheFactorEigenvalues_data();
  void compareStatesTheFactorEigenvalues();
  void compareEigenvaluesUsesTablesThenSimulation();
  void compareOutsideTheTablesSimulates();
  void drawsTheScreePlot();
  void keepsTheUsersFiles();
  void refusesOneFileForReportAndPlot_data();
  void refusesOneFileForReportAndPlot();
  void refusesBadInput_data();
  void refusesBadInput();
  void listsTheCommands();

 private:
  // Shared by the tests that write inputs, plots and reports. QTemporaryDir removes it, with its
  // contents, when the test object is destroyed.
  QTemporaryDir dir_;
};

void TestCliParallel::initTestCase() {
  // If initTestCase fails, QtTest runs none of the test functions, so no test writes into a
  // directory that was never created.
  QVERIFY(dir_.isValid());
}

void TestCliParallel::simulatePrintsSeedAndDefinition() {
  // Fixed seed and replication count, so the header text can be compared exactly. 190 is the
  // nearest rank ceil(0.95 x 200).
  const Run run =
      runCli({"simulate", "--variables", "8", "--subjects", "150", "--replications", "200", "--seed", "77"});
  QCOMPARE(run.exitCode, 0);
  QCOMPARE(run.err, QByteArray());
  QVERIFY(run.out.contains("200 replications, seed 77, "));
  QVERIFY(run.out.contains(
      "95th, nearest rank: at each position the 190th smallest of the 200 simulated values"));
  // The column header is compared with its exact spacing, which fixes the text table's column
  // widths.
  QVERIFY(run.out.contains("Position        Mean   SE of mean         P95\n"));
  // Six header lines, then per kind a blank line, its heading, a blank line,
  // the column header and eight positions.
  QCOMPARE(run.out.count('\n'), 6 + 2 * 12);
  QVERIFY(run.out.contains("\nComponents: eigenvalues of the correlation matrix\n"));
  QVERIFY(run.out.contains("\nCommon factors: eigenvalues of the reduced correlation matrix"));
  QVERIFY(run.out.contains("seed 77, each correlation matrix from cross-products drawn as Wishart"));

  // With no --replications or --seed, the defaults appear in the header. 99.5 at 1,000
  // replications gives the nearest rank ceil(995) = 995.
  const Run defaults = runCli({"simulate", "--variables", "8", "--subjects", "150", "--percentile", "99.5"});
  QVERIFY(defaults.out.contains("1,000 replications, seed 20261213, "));
  QVERIFY(defaults.out.contains("99.5th, nearest rank: at each position the 995th smallest of the 1,000"));
  QVERIFY(defaults.out.contains("P99.5"));
}

void TestCliParallel::readsThePercentileAsWritten_data() {
  QTest::addColumn<QString>("given");
  QTest::addColumn<QByteArray>("line");
  const QByteArray rank19 = "Percentile:    95th, nearest rank: at each position the 19th smallest";
  QTest::newRow("whole") << "95" << rank19;
  QTest::newRow("leading zero") << "095" << rank19;
  QTest::newRow("no digits after the point")
      << "5." << QByteArray("Percentile:    5th, nearest rank: at each position the 1st smallest");
  QTest::newRow("no digits before the point")
      << ".5" << QByteArray("Percentile:    0.5th, nearest rank: at each position the 1st smallest");
  QTest::newRow("trailing zeros")
      << "97.500" << QByteArray("Percentile:    97.5th, nearest rank: at each position the 20th smallest");
  QTest::newRow("two decimals") << "00.25" << QByteArray("Percentile:    0.25th, nearest rank");
}

void TestCliParallel::readsThePercentileAsWritten() {
  QFETCH(QString, given);
  QFETCH(QByteArray, line);
  const Run run = runCli(
      {"simulate", "--variables", "3", "--subjects", "20", "--replications", "20", "--percentile", given});
  QCOMPARE(run.exitCode, 0);
  QCOMPARE(run.err, QByteArray());
  // The leading newline ties the expected text to the start of a line. On failure, the whole
  // output is printed.
  QVERIFY2(run.out.contains("\n" + line), run.out.constData());
}

void TestCliParallel::simulateIsTheSameOnAnyThreadCount() {
  // 12 subjects for 15 variables leave the centred data at rank 11 or less, so the correlation
  // matrix is singular and the factors need the fallback that the notes report. 157 is prime, so
  // it cannot be split evenly among 2 or 5 threads.
  const QStringList base{"simulate",       "--variables", "15",     "--subjects", "12",
                         "--replications", "157",         "--kind", "factors",    "--json"};
  const Run one = runCli(base + QStringList{"--threads", "1"});
  const Run two = runCli(base + QStringList{"--threads", "2"});
  const Run five = runCli(base + QStringList{"--threads", "5"});
  QCOMPARE(one.exitCode, 0);
  // Byte-for-byte equal output, so the thread count must change no digit of any value.
  QCOMPARE(two.out, one.out);
  QCOMPARE(five.out, one.out);
  QVERIFY(jsonOf(one)["notes"].toArray().size() > 0);  // the singular-matrix fallback is said
  const Run otherSeed = runCli(base + QStringList{"--threads", "2", "--seed", "1"});
  // A different seed has to change the output; otherwise the equalities above could come from a
  // seed that is ignored.
  QVERIFY(otherSeed.out != one.out);
}

void TestCliParallel::longRunsShowNoProgressOffATerminal() {
  // Well over a second on one thread (the data drawn value by value);
  // standard error is a pipe here. The bound is generous: instrumented builds
  // run this tens of times slower.
  const Run run = runCli({"simulate", "--variables", "100", "--subjects", "2500", "--replications", "700",
                          "--threads", "1", "--method", "data", "--kind", "components"},
                         600'000);
  QCOMPARE(run.exitCode, 0);
  QCOMPARE(run.err, QByteArray());
  // One kind: six header lines, four lines of headings around the table, and 100 positions. Any
  // extra line, such as a progress line on standard output, would change the count, and standard
  // error must stay empty.
  QCOMPARE(run.out.count('\n'), 6 + 3 + 101);
}

void TestCliParallel::simulateJsonAndCsvCarryTheSameNumbers() {
  // 5 subjects for 6 variables, so the components' correlation matrix has rank at most 4 and the
  // last positions come out exactly 0.
  const QStringList base{"simulate", "--variables",  "6",   "--subjects", "5", "--replications",
                         "100",      "--percentile", "97.5"};
  const Run json = runCli(base + QStringList{"--json"});
  const Run csv = runCli(base + QStringList{"--csv"});
  QCOMPARE(json.exitCode, 0);
  QCOMPARE(csv.exitCode, 0);
  // In CSV mode the run summary goes to standard error, so standard output holds only the table.
  QVERIFY(csv.err.contains("seed 20261213, 100 replications, components and factors, wishart method"));
  const QJsonObject object = jsonOf(json);
  QCOMPARE(object["seed"].toInteger(), 20261213);
  QCOMPARE(object["program"].toString(), QString("Velmora Analysis 2.0"));
  QCOMPARE(object["kinds"].toArray(), (QJsonArray{"components", "factors"}));
  const QList<QByteArray> lines = csv.out.trimmed().split('\n');
  QCOMPARE(lines.front(), QByteArray("seed,kind,position,mean,standard_error,percentile,percentile_value"));
  // One header line and six rows per kind.
  QCOMPARE(lines.size(), 1 + 2 * 6);  // both kinds, components first
  const QJsonArray results = object["results"].toArray();
  QCOMPARE(results.size(), 2);
  for (int k = 0; k < 2; ++k) {
    const QJsonArray positions = results[k].toObject()["positions"].toArray();
    QCOMPARE(positions.size(), 6);
    for (int p = 0; p < 6; ++p) {
      // Row 1 + 6k + p holds kind k, position p + 1, because the components come before the
      // factors.
      const QList<QByteArray> cells = lines[1 + 6 * k + p].split(',');
      const QJsonObject row = positions[p].toObject();
      QCOMPARE(cells[0], QByteArray("20261213"));
      QCOMPARE(QString(cells[1]), results[k].toObject()["kind"].toString());
      QCOMPARE(cells[2].toInt(), p + 1);
      // QCOMPARE on doubles uses Qt's fuzzy comparison, so the JSON and CSV must carry the same
      // values to about 12 significant digits.
      QCOMPARE(cells[3].toDouble(), row["mean"].toDouble());
      QCOMPARE(cells[4].toDouble(), row["standardError"].toDouble());
      // The percentile column repeats the percentile as given on the command line, not the rank.
      QCOMPARE(cells[5], QByteArray("97.5"));
      QCOMPARE(cells[6].toDouble(), row["percentile"].toDouble());
    }
  }
  const QJsonArray positions = results[0].toObject()["positions"].toArray();
  // 5 subjects: rank 4 at most, so positions 5 and 6 are 0 exactly.
  QCOMPARE(positions[4].toObject()["mean"].toDouble(), 0.0);
  QCOMPARE(positions[5].toObject()["percentile"].toDouble(), 0.0);
  // Position 4 has to be clearly positive, so the zeros at positions 5 and 6 come from the rank
  // and not from every value vanishing.
  QVERIFY(positions[3].toObject()["mean"].toDouble() > 0.01);
}

void TestCliParallel::simulateGivesTheValuesOfItsDraws_data() {
  // Each row gives the study size, the percentile in hundredths and the kinds to report. The
  // hundredths are passed as the --percentile text and as the integer expectedSimulation needs.
  QTest::addColumn<int>("variables");
  QTest::addColumn<int>("subjects");
  QTest::addColumn<int>("replications");
  QTest::addColumn<int>("percentile");  // in hundredths
  QTest::addColumn<QString>("kind");
  QTest::newRow("4 x 12, 5 replications, the median") << 4 << 12 << 5 << 5000 << "both";
  // ceil(0.95 x 7) = ceil(6.65) = 7, the largest of seven values.
  QTest::newRow("6 x 30, 7 replications, the 95th: the largest") << 6 << 30 << 7 << 9500 << "both";
  // ceil(0.20 x 4) = ceil(0.8) = 1, the smallest of four.
  QTest::newRow("3 x 5, 4 replications, the 20th: the smallest") << 3 << 5 << 4 << 2000 << "both";
  // Four centred subjects give a correlation matrix of rank 3, so component positions 4 and 5 are
  // 0. The percentile rank here is ceil(0.675 x 6) = 5.
  QTest::newRow("5 x 4, rank 3: components past it are 0") << 5 << 4 << 6 << 6750 << "components";
}

void TestCliParallel::simulateGivesTheValuesOfItsDraws() {
  QFETCH(int, variables);
  QFETCH(int, subjects);
  QFETCH(int, replications);
  QFETCH(int, percentile);
  QFETCH(QString, kind);
  // The same seed goes to the program and to expectedSimulation, so both draw the same numbers.
  const std::uint64_t seed = 9001;
  QStringList arguments{"simulate", "--method", "data", "--kind", kind, "--threads", "2"};
  arguments << "--variables" << QString::number(variables) << "--subjects" << QString::number(subjects);
  arguments << "--replications" << QString::number(replications) << "--seed" << QString::number(seed);
  // 5000 becomes "50" and 6750 becomes "67.5".
  arguments << "--percentile" << QString::number(percentile / 100.0);
  const Run json = runCli(arguments + QStringList{"--json"});
  // The same arguments without --json give the text table of the same draws, checked below against
  // the same expected values.
  const Run text = runCli(arguments);
  QVERIFY2(json.exitCode == 0 && text.exitCode == 0, json.err.constData());
  const std::vector<Summary> expected =
      expectedSimulation(variables, subjects, replications, seed, percentile);
  // "both" reports components and factors; any single kind reports one result.
  const int kinds = kind == "both" ? 2 : 1;
  QCOMPARE(jsonOf(json)["results"].toArray().size(), kinds);
  const QList<QStringList> rows = tableRows(text.out);
  QCOMPARE(rows.size(), kinds * variables);
  for (int k = 0; k < kinds; ++k) {
    const QJsonArray positions = positionsOf(json, k);
    QCOMPARE(positions.size(), variables);
    const Summary& want = expected[std::size_t(k)];
    for (int p = 0; p < variables; ++p) {
      const auto i = std::size_t(p);
      const QJsonObject got = positions[p].toObject();
      const QString where = QString("kind %1, position %2").arg(k).arg(p + 1);
      // 1e-12 absolute leaves room for rounding differences between this Eigen computation and the
      // program's, while any change in the draws or the formulas is far larger.
      QVERIFY2(near(got["mean"].toDouble(), want.mean[i], 1e-12),
               qPrintable(where + QString(": mean %1, expected %2")
                                      .arg(got["mean"].toDouble(), 0, 'g', 17)
                                      .arg(want.mean[i], 0, 'g', 17)));
      QVERIFY2(near(got["standardError"].toDouble(), want.standardError[i], 1e-12),
               qPrintable(where + QString(": standard error %1, expected %2")
                                      .arg(got["standardError"].toDouble(), 0, 'g', 17)
                                      .arg(want.standardError[i], 0, 'g', 17)));
      QVERIFY2(near(got["percentile"].toDouble(), want.percentile[i], 1e-12),
               qPrintable(where + QString(": percentile %1, expected %2")
                                      .arg(got["percentile"].toDouble(), 0, 'g', 17)
                                      .arg(want.percentile[i], 0, 'g', 17)));
      // The text table: the same values to 4, 5 and 4 decimals.
      const QStringList& row = rows[k * variables + p];
      QCOMPARE(row.size(), 4);
      QCOMPARE(row[0].toInt(), p + 1);
      // Half a unit in the last printed decimal, plus rounding slack: 0.5e-4 for four decimals and
      // 0.5e-5 for five.
      QVERIFY2(near(row[1].toDouble(), want.mean[i], 0.5e-4 + 1e-12),
               qPrintable(where + ": " + row.join(' ')));
      QVERIFY2(near(row[2].toDouble(), want.standardError[i], 0.5e-5 + 1e-12),
               qPrintable(where + ": " + row.join(' ')));
      QVERIFY2(near(row[3].toDouble(), want.percentile[i], 0.5e-4 + 1e-12),
               qPrintable(where + ": " + row.join(' ')));
    }
  }
}

void TestCliParallel::compareFindsThreeFactorsInData_data() {
  QTest::addColumn<QStringList>("kindOption");
  QTest::addColumn<QStringList>("kinds");
  // With no --kind option, compare reports both kinds, components first.
  QTest::newRow("both by default") << QStringList() << QStringList{"components", "factors"};
  QTest::newRow("components") << QStringList{"--kind", "components"} << QStringList{"components"};
  QTest::newRow("factors") << QStringList{"--kind", "factors"} << QStringList{"factors"};
}

void TestCliParallel::compareFindsThreeFactorsInData() {
  QFETCH(QStringList, kindOption);
  QFETCH(QStringList, kinds);
  // The report must show 20 variables and 500 subjects, and both rules must retain 3 of either
  // kind.
  const QString path = writeFile(dir_, "three_factors.csv", dataCsv(FactorData(3, 20, 500, 0.7, 424242)));
  // No seed is given, so the default seed is used, as the methods text checks below.
  const QStringList base = QStringList{"compare", "--data", path, "--replications", "300"} + kindOption;
  const Run run = runCli(base + QStringList{"--json"});
  QCOMPARE(run.exitCode, 0);
  const QJsonObject object = jsonOf(run);
  QCOMPARE(object["variables"].toInt(), 20);
  QCOMPARE(object["subjects"].toInt(), 500);
  const QJsonArray results = object["results"].toArray();
  QCOMPARE(results.size(), kinds.size());
  const QString methods = object["methods"].toString();
  for (int k = 0; k < kinds.size(); ++k) {
    const QJsonObject result = results[k].toObject();
    QCOMPARE(result["kind"].toString(), kinds[k]);
    QCOMPARE(result["retainedByMean"].toInt(), 3);
    QCOMPARE(result["retainedByPercentile"].toInt(), 3);
    QCOMPARE(result["tablePositions"].toInt(), 0);  // simulated means by default
    const QJsonObject first = result["positions"].toArray()[0].toObject();
    // With 300 replications, the simulated mean's standard error at position 1 is expected to lie
    // between 0.001 and 0.01.
    QVERIFY(first["randomMeanStandardError"].toDouble() > 0.001 &&
            first["randomMeanStandardError"].toDouble() < 0.01);
    // Without --table-means, every random mean comes from the simulation.
    QCOMPARE(first["randomMeanSource"].toString(), QString("simulation"));
    const QString unit = kinds[k] == "components" ? "components" : "factors";
    QVERIFY2(methods.contains("3 " + unit + " by the mean criterion and 3 " + unit +
                              " by the 95th percentile criterion"),
             qPrintable(methods));
  }
  // 285 is ceil(0.95 x 300), the nearest rank at the default 95th percentile.
  for (const char* part : {"Velmora Analysis 2.0", "300 replications (seed 20261213)", "nearest-rank",
                           "285th smallest of the 300"}) {
    QVERIFY2(methods.contains(part), qPrintable(methods));
  }
  // Each kind's wording appears in the methods text exactly when that kind was requested, and the
  // note on shared data sets appears only for both.
  QCOMPARE(methods.contains("principal components"), kinds.contains("components"));
  QCOMPARE(methods.contains("squared multiple correlations"), kinds.contains("factors"));
  QCOMPARE(methods.contains("both kinds from the same random data sets"), kinds.size() == 2);

  // A second run with the same default seed and no --json; its text summary must give the same
  // counts.
  const Run text = runCli(base);
  for (const QString& kind : kinds) {
    QVERIFY(text.out.contains(
        ("Number of " + kind + " to retain: 3 by the mean rule, 3 by the 95th percentile rule.\n").toUtf8()));
  }
  QVERIFY(text.out.contains("\nMethods:\n"));
}

void TestCliParallel::percentileRuleDiffersFromTheMeanRule_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QString>("unit");
  QTest::newRow("components") << "components"
                              << "component";
  QTest::newRow("factors") << "factors"
                           << "factor";
}

void TestCliParallel::percentileRuleDiffersFromTheMeanRule() {
  // Actual eigenvalues placed against the random ones of the same size and
  // seed: the first above the 95th percentile, the second between the mean
  // and the percentile, the rest below the mean. The mean rule retains two,
  // the percentile rule one.
  QFETCH(QString, kind);
  QFETCH(QString, unit);
  const QStringList study{"--subjects", "100", "--replications", "200", "--seed", "41", "--kind", kind};
  // simulate with the same subjects, replications, seed and kind, plus six variables, gives the
  // random means and percentiles that compare draws for six eigenvalues.
  const Run random = runCli(QStringList{"simulate", "--variables", "6", "--json"} + study);
  QCOMPARE(random.exitCode, 0);
  std::vector<double> mean;
  std::vector<double> percentile;
  for (const auto& position : positionsOf(random)) {
    mean.push_back(position.toObject()["mean"].toDouble());
    percentile.push_back(position.toObject()["percentile"].toDouble());
  }
  QCOMPARE(mean.size(), std::size_t{6});
  // The gap has to exceed 0.01 so that the midpoint used below lies clearly between the mean and
  // the percentile, even in the four-decimal text.
  QVERIFY2(percentile[1] - mean[1] > 0.01, "the mean and the percentile must differ in the fourth decimal");
  std::vector<double> actual(6);
  // For example, if the random P95 at position 1 is 1.5, the actual value is 1.8. Position 2 sits
  // halfway between its mean and P95, and positions 3 to 6 sit 0.3 below their means.
  actual[0] = percentile[0] + 0.3;
  actual[1] = (mean[1] + percentile[1]) / 2;
  for (std::size_t p = 2; p < 6; ++p) actual[p] = mean[p] - 0.3;
  QStringList list;
  // 17 significant digits, so compare reads back exactly the values built above.
  for (const double value : actual) list << QString::number(value, 'g', 17);
  const QString plot = dir_.filePath("rules.svg");
  const QStringList compare = QStringList{"compare", "--eigenvalues", list.join(',')} + study;

  const Run text = runCli(compare + QStringList{"--plot", plot});
  QVERIFY2(text.exitCode == 0, text.err.constData());
  // The plural adds "s". The percentile rule's count of 1 takes the singular unit in the methods
  // sentence.
  const QByteArray plural = unit.toUtf8() + "s";
  QVERIFY2(text.out.contains("Number of " + plural +
                             " to retain: 2 by the mean rule, 1 by the 95th percentile rule.\n"),
           text.out.constData());
  QVERIFY2(text.out.contains("2 " + plural + " by the mean criterion and 1 " + unit.toUtf8() +
                             " by the 95th percentile criterion."),
           text.out.constData());
  const QList<QStringList> rows = tableRows(text.out);
  QCOMPARE(rows.size(), 6);
  // Expected rule columns per position: the mean rule retains 1 and 2, the percentile rule only 1.
  const QStringList meanRule{"retain", "retain", "-", "-", "-", "-"};
  const QStringList percentileRule{"retain", "-", "-", "-", "-", "-"};
  for (std::size_t p = 0; p < 6; ++p) {
    // Position, actual, random mean, its source, random P95, the two rules.
    const QStringList& row = rows[qsizetype(p)];
    // Seven cells: position, actual, random mean, its source, random P95 and the two rule columns.
    QCOMPARE(row.size(), 7);
    QVERIFY2(near(row[2].toDouble(), mean[p], 0.5e-4 + 1e-12), qPrintable(row.join(' ')));
    QVERIFY2(near(row[4].toDouble(), percentile[p], 0.5e-4 + 1e-12), qPrintable(row.join(' ')));
    QCOMPARE(row[5], meanRule[qsizetype(p)]);
    QCOMPARE(row[6], percentileRule[qsizetype(p)]);
  }
  QFile svg(plot);
  QVERIFY(svg.open(QIODevice::ReadOnly));
  // Both rules' counts are marked on the plot, each by its own line and label.
  const QByteArray drawn = svg.readAll();
  QVERIFY(drawn.contains(": 2 retained by the mean rule, 1 by the 95th percentile"));
  QVERIFY2(drawn.contains("<text class=\"rule\"") && drawn.contains(">mean rule: 2 retained</text>"),
           drawn.constData());
  QVERIFY2(drawn.contains(">95th percentile rule: 1 retained</text>"), drawn.constData());
  QCOMPARE(drawn.count("stroke-dasharray=\"4 3\""), 2 + 2);  // the two rules' lines and their legend entries

  const Run json = runCli(compare + QStringList{"--json"});
  QCOMPARE(json.exitCode, 0);
  const QJsonObject result = jsonOf(json)["results"].toArray()[0].toObject();
  QCOMPARE(result["retainedByMean"].toInt(), 2);
  QCOMPARE(result["retainedByPercentile"].toInt(), 1);
  const QJsonArray positions = result["positions"].toArray();
  QCOMPARE(positions.size(), 6);
  for (std::size_t p = 0; p < 6; ++p) {
    const QJsonObject row = positions[qsizetype(p)].toObject();
    // The JSON must hold the same random values the simulate run gave, which shows compare drew
    // them from the same seed and study.
    QCOMPARE(row["randomMean"].toDouble(), mean[p]);
    QCOMPARE(row["randomPercentile"].toDouble(), percentile[p]);
    QCOMPARE(row["retainByMean"].toBool(), p < 2);
    QCOMPARE(row["retainByPercentile"].toBool(), p < 1);
  }

  const Run csv = runCli(compare + QStringList{"--csv"});
  QCOMPARE(csv.exitCode, 0);
  const QList<QByteArray> lines = csv.out.trimmed().split('\n');
  QCOMPARE(lines.size(), 1 + 6);
  for (std::size_t p = 0; p < 6; ++p) {
    // seed, kind, position, actual, random mean, its standard error, its
    // source, percentile, random percentile value, the two rules, and the
    // kind's counts by each rule on every row.
    const QList<QByteArray> cells = lines[qsizetype(p) + 1].split(',');
    // The CSV carries both counts, 2 and 1, on every row of the kind.
    QCOMPARE(cells.size(), 13);
    QCOMPARE(cells[4].toDouble(), mean[p]);
    QCOMPARE(cells[8].toDouble(), percentile[p]);
    QCOMPARE(cells[9], QByteArray(p < 2 ? "yes" : "no"));
    QCOMPARE(cells[10], QByteArray(p < 1 ? "yes" : "no"));
    QCOMPARE(cells[11], QByteArray("2"));
    QCOMPARE(cells[12], QByteArray("1"));
  }
}

// A column that copies another, or is the sum of two, makes the correlation
// matrix singular: the columns are named, and the factors retained are
// those whose positive eigenvalue beats a random one reduced the same way.
void TestCliParallel::compareNamesRedundantColumns_data() {
  // Each row names the earlier columns whose sum becomes the added column x6.
  QTest::addColumn<QList<int>>("sumOf");  // the columns (from 0) added up into x6
  QTest::addColumn<QString>("warning");
  QTest::newRow("a copy") << QList<int>{0} << "'x6' = 'x1' within 1e-10";
  QTest::newRow("a sum") << QList<int>{0, 1} << "'x6' = 'x1' + 'x2' within 1e-10";
}

void TestCliParallel::compareNamesRedundantColumns() {
  QFETCH(QList<int>, sumOf);
  QFETCH(QString, warning);
  // Five columns, whose names the expected warnings refer to as x1 and x2, plus an added sixth
  // column.
  const velmora::analysis::DataTable base = FactorData(1, 5, 300, 0.6, 11);
  velmora::analysis::DataTable data;
  data.names = base.names;
  data.names.emplace_back("x6");
  data.rows = base.rows;
  for (int r = 0; r < base.rows; ++r) {
    double sum = 0;
    // Each row gets its five original values, then the sum of the chosen columns as x6.
    for (int c = 0; c < 5; ++c) data.values.push_back(base.at(r, c));
    for (const int c : sumOf) sum += base.at(r, c);
    data.values.push_back(sum);
  }
  const QString path = writeFile(dir_, "redundant.csv", dataCsv(data));
  const Run run = runCli({"compare", "--data", path, "--kind", "factors", "--replications", "200", "--json"});
  QCOMPARE(run.exitCode, 0);
  // The warning gives the dependency in column names with its tolerance, on standard error, while
  // the run still succeeds.
  QVERIFY2(run.err.contains(("warning: " + warning + ": these columns are linearly dependent").toUtf8()),
           run.err.constData());
  const QJsonObject result = jsonOf(run)["results"].toArray()[0].toObject();
  const QJsonArray positions = result["positions"].toArray();
  for (const char* rule : {"retainedByMean", "retainedByPercentile"}) {
    const int retained = result[rule].toInt();
    // With a singular matrix, neither rule may retain all six positions, and every retained
    // position must have a positive actual eigenvalue.
    QVERIFY2(retained < 6, rule);
    for (int p = 0; p < retained; ++p) QVERIFY(positions[p].toObject()["actual"].toDouble() > 0);
  }
}

// Seven copies of one column: five are named, the rest counted.
void TestCliParallel::compareCountsManyRedundantColumns() {
  const velmora::analysis::DataTable base = FactorData(1, 3, 100, 0.6, 5);
  // Columns a, b and c come from the data; d to j are seven copies of a.
  QByteArray csv = "a,b,c,d,e,f,g,h,i,j\n";
  for (int r = 0; r < base.rows; ++r) {
    const QByteArray first = QByteArray::number(base.at(r, 0), 'g', 17);
    csv += first + "," + QByteArray::number(base.at(r, 1), 'g', 17) + "," +
           QByteArray::number(base.at(r, 2), 'g', 17) + QByteArray("," + first).repeated(7) + "\n";
  }
  const Run run = runCli({"compare", "--data", writeFile(dir_, "copies.csv", csv), "--replications", "20"});
  QCOMPARE(run.exitCode, 0);
  // Five named warnings, for d to h. i and j are left to the summary line, which counts them.
  QCOMPARE(run.err.count("these columns are linearly dependent"), 5);
  for (const char* column : {"'d' = 'a'", "'h' = 'a'"})
    QVERIFY2(run.err.contains(column), run.err.constData());
  QVERIFY2(!run.err.contains("'i' = 'a'"), run.err.constData());
  QVERIFY2(
      run.err.contains("warning: 2 more columns are linear combinations of earlier columns; leave them out."),
      run.err.constData());
}

void TestCliParallel::compareStatesTheFactorEigenvalues_data() {
  QTest::addColumn<QStringList>("option");
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("diagonal");
  QTest::addColumn<double>("first");
  // The 4 x 4 equicorrelation matrix with r = 0.5: one factor fits it
  // exactly with communalities 0.5, so the reduced matrix is 0.5 throughout
  // and its first eigenvalue 2; the squared multiple correlations are
  // 1 - 1 / (R^-1)_ii = 1 - (1 - r)(1 + 3r) / (1 + 2r) = 0.375, giving
  // 0.375 + 3 x 0.5 = 1.875.
  QTest::newRow("default") << QStringList() << "smc"
                           << "squared multiple correlations on the diagonal" << 1.875;
  QTest::newRow("smc") << QStringList{"--factor-eigenvalues", "smc"} << "smc"
                       << "squared multiple correlations on the diagonal" << 1.875;
  QTest::newRow("efa") << QStringList{"--factor-eigenvalues", "efa"} << "efa"
                       << "the communalities of a one-factor minimum-residual solution on the diagonal"
                       << 2.0;
}

// Every output form says which factor eigenvalues were compared.
void TestCliParallel::compareStatesTheFactorEigenvalues() {
  QFETCH(QStringList, option);
  QFETCH(QString, name);
  QFETCH(QString, diagonal);
  QFETCH(double, first);
  // A correlation matrix given with a header row of names and no row names.
  const QString path =
      writeFile(dir_, "equi4.csv", "a,b,c,d\n1,0.5,0.5,0.5\n0.5,1,0.5,0.5\n0.5,0.5,1,0.5\n0.5,0.5,0.5,1\n");
  const QStringList base =
      QStringList{"compare", "--correlation", path, "--subjects", "300", "--replications", "50"} + option;
  const Run json = runCli(base + QStringList{"--json"});
  QCOMPARE(json.exitCode, 0);
  const QJsonObject object = jsonOf(json);
  QCOMPARE(object["factorEigenvalues"].toString(), name);
  // Index 1 is the factors, because both kinds are reported by default and the components come
  // first.
  const QJsonObject factors = object["results"].toArray()[1].toObject();
  QCOMPARE(factors["kind"].toString(), QString("factors"));
  const double actual = factors["positions"].toArray()[0].toObject()["actual"].toDouble();
  QVERIFY2(std::abs(actual - first) < 1e-8, qPrintable(QString::number(actual, 'g', 17)));
  QVERIFY2(object["methods"].toString().contains(diagonal), qPrintable(object["methods"].toString()));
  // Only the efa choice mentions the minimum-residual solution in the methods text.
  QCOMPARE(object["methods"].toString().contains(
               "one-factor minimum-residual (unweighted least squares) solution"),
           name == "efa");

  const Run text = runCli(base);
  QVERIFY(text.out.contains(
      ("reduced correlation matrix: " + diagonal + ", --factor-eigenvalues " + name + ")").toUtf8()));
  QVERIFY(text.out.contains(
      ("Common factors: eigenvalues of the reduced correlation matrix (" + diagonal + ")").toUtf8()));
  const Run csv = runCli(base + QStringList{"--csv"});
  // The CSV summary on standard error names the factor eigenvalue choice.
  QVERIFY2(csv.err.contains(("components and factors (factor eigenvalues " + name + "), ").toUtf8()),
           csv.err.constData());
  // Components alone say nothing of factor eigenvalues.
  const Run components = runCli({"compare", "--correlation", path, "--subjects", "300", "--replications",
                                 "50", "--kind", "components", "--json"});
  // With components only, the JSON has no factorEigenvalues key at all.
  QVERIFY(!jsonOf(components).contains("factorEigenvalues"));
}

void TestCliParallel::compareCorrelationMatrixInClosedForm() {
  // Eigenvalues of the 3 x 3 equicorrelation matrix with r = 0.5: 2, 0.5, 0.5.
  const QString path = writeFile(dir_, "equi.csv", ",a,b,c\na,1,0.5,0.5\nb,0.5,1,0.5\nc,0.5,0.5,1\n");
  const Run run = runCli({"compare", "--correlation", path, "--subjects", "300", "--csv", "--replications",
                          "100", "--seed", "5"});
  QCOMPARE(run.exitCode, 0);
  const QList<QByteArray> lines = run.out.trimmed().split('\n');
  QCOMPARE(lines.size(), 1 + 2 * 3);
  QCOMPARE(lines[0],
           QByteArray("seed,kind,position,actual,random_mean,random_mean_standard_error,random_mean_source,"
                      "percentile,random_percentile_value,retain_by_mean,retain_by_percentile,"
                      "retained_count_by_mean,retained_count_by_percentile"));
  // Components 2, 0.5, 0.5; every SMC is 1 - 1/(R^-1)_ii = 1/3, so the
  // reduced eigenvalues are 2/3 lower.
  const double expected[] = {2.0, 0.5, 0.5, 4.0 / 3, -1.0 / 6, -1.0 / 6};
  // Rows 1 to 3 of the table are the components and rows 4 to 6 the factors.
  for (int row = 0; row < 6; ++row) {
    const QList<QByteArray> cells = lines[row + 1].split(',');
    QCOMPARE(cells[0], QByteArray("5"));
    QCOMPARE(cells[1], QByteArray(row < 3 ? "components" : "factors"));
    // The reduced eigenvalues 4/3 = 2 - 2/3 and -1/6 = 0.5 - 2/3 are known in closed form, so a
    // tolerance of 1e-14 applies.
    QVERIFY(std::abs(cells[3].toDouble() - expected[row]) < 1e-14);
    QVERIFY(cells[5].toDouble() > 0.0);
    QCOMPARE(cells[6], QByteArray("simulation"));
    QCOMPARE(cells[7], QByteArray("95"));
  }
  // Each kind retains one by both rules; every row of a kind says so.
  QVERIFY(lines[1].endsWith(",yes,yes,1,1"));
  QVERIFY(lines[2].endsWith(",no,no,1,1"));
  QVERIFY(lines[4].endsWith(",yes,yes,1,1"));
  QVERIFY(lines[6].endsWith(",no,no,1,1"));
}

void TestCliParallel::compareDataAtAnyScale() {
  // Columns on scales far apart, up to cells near the largest double. x = u + 10,
  // y = 0.1 u + sqrt(0.99) v and z = w, with u, v and w centred, orthogonal
  // and of equal length, correlate 0.1 (x, y) and 0 otherwise: eigenvalues
  // 1.1, 1 and 0.9.
  const double u[] = {1, -1, 1, -1, 1, -1, 1, -1};
  const double v[] = {1, 1, -1, -1, 1, 1, -1, -1};
  const double w[] = {1, -1, -1, 1, 1, -1, -1, 1};
  QByteArray csv = "x,y,z\n";
  for (int r = 0; r < 8; ++r) {
    // x is scaled by 1e-85, y by 1e200 and z by 1.7e308, close to the largest double; the
    // correlations do not depend on these scales.
    csv += QByteArray::number((u[r] + 10) * 1e-85, 'g', 17) + ',' +
           QByteArray::number((0.1 * u[r] + std::sqrt(0.99) * v[r]) * 1e200, 'g', 17) + ',' +
           QByteArray::number(w[r] * 1.7e308, 'g', 17) + '\n';
  }
  const Run run =
      runCli({"compare", "--data", writeFile(dir_, "scales.csv", csv), "--json", "--replications", "20"});
  QCOMPARE(run.exitCode, 0);
  const QJsonArray positions = jsonOf(run)["results"].toArray()[0].toObject()["positions"].toArray();
  QCOMPARE(positions.size(), 3);
  const double expected[] = {1.1, 1.0, 0.9};
  for (int p = 0; p < 3; ++p)
    QVERIFY(std::abs(positions[p].toObject()["actual"].toDouble() - expected[p]) < 1e-10);
}

void TestCliParallel::compareEigenvaluesUsesTablesThenSimulation() {
  // 7 variables: the tables list positions 1-5 (the 5-variables level).
  const Run run = runCli({"compare", "--eigenvalues", "2.5,1.3,1.0,0.8,0.7,0.4,0.3", "--subjects", "120",
                          "--json", "--table-means"});
  QCOMPARE(run.exitCode, 0);
  const QJsonObject result = jsonOf(run)["results"].toArray()[0].toObject();
  const QJsonArray positions = result["positions"].toArray();
  QCOMPARE(positions.size(), 7);
  // The window's interpolation for 7 variables and 120 subjects: 1.354024 (its report: 1.3540).
  QVERIFY(std::abs(positions[0].toObject()["randomMean"].toDouble() - 1.354024) < 1e-12);
  // Position 5 is the last the tables cover and position 6 the first simulated; the note warns of
  // bias at the last covered positions.
  QCOMPARE(positions[4].toObject()["randomMeanSource"].toString(), QString("tables"));
  QCOMPARE(positions[5].toObject()["randomMeanSource"].toString(), QString("simulation"));
  QCOMPARE(result["retainedByMean"].toInt(), 2);
  QVERIFY(
      jsonOf(run)["notes"].toArray()[0].toString().contains("biased at the last positions the tables cover"));

  // 6 variables: a single later position, and the help says where the tables are biased.
  const Run six = runCli({"compare", "--eigenvalues", "2.5,1.3,1.0,0.6,0.4,0.2", "--subjects", "120",
                          "--table-means", "--replications", "100"});
  // With six variables, a single position, the sixth, comes from the simulation, and the text
  // names it.
  QVERIFY(six.out.contains(", position 6 from the simulation"));
  QVERIFY(runCli({"compare", "--help"}).out.contains("biased between two variables levels"));

  // Only the leading eigenvalues of 30 variables given.
  const Run leading = runCli(
      {"compare", "--eigenvalues", "4.1,2.2,1.6", "--variables", "30", "--subjects", "400", "--table-means"});
  QCOMPARE(leading.exitCode, 0);
  QVERIFY(leading.out.contains("Study:         30 variables, 400 subjects\n"));
  QVERIFY(leading.out.contains("Random means:  positions 1-30 of the components from the built-in tables"));
  QVERIFY(leading.out.contains("to retain: 3 by the mean rule"));
}

void TestCliParallel::compareOutsideTheTablesSimulates() {
  const Run simulated = runCli({"compare", "--eigenvalues", "2.5,1.3,1.0,0.8,0.7,0.4,0.3", "--subjects",
                                "120", "--json", "--simulated-means"});
  // A smaller study with no means option; every position must come from the simulation.
  const Run small = runCli({"compare", "--eigenvalues", "2.1,0.9,0.6,0.4", "--subjects", "60", "--json"});
  const Run byDefault =
      runCli({"compare", "--eigenvalues", "2.5,1.3,1.0,0.8,0.7,0.4,0.3", "--subjects", "120", "--json"});
  QCOMPARE(byDefault.out, simulated.out);  // the simulated means are the default
  // Both runs must report no table positions and a simulated source at every position.
  for (const Run& run : {simulated, small}) {
    QCOMPARE(run.exitCode, 0);
    const QJsonObject result = jsonOf(run)["results"].toArray()[0].toObject();
    QCOMPARE(result["tablePositions"].toInt(), 0);
    for (const auto& row : result["positions"].toArray()) {
      QCOMPARE(row.toObject()["randomMeanSource"].toString(), QString("simulation"));
    }
  }
  QVERIFY(jsonOf(small)["methods"].toString().contains(
      "Mean random eigenvalues and 95th percentiles were obtained by simulation"));
}

void TestCliParallel::drawsTheScreePlot() {
  const QString plot = dir_.filePath("scree.svg");
  const Run run = runCli({"compare", "--eigenvalues", "2.6,1.3,0.9,0.7,0.6,0.5,0.4", "--subjects", "200",
                          "--plot", plot, "--replications", "100"});
  QCOMPARE(run.exitCode, 0);
  QFile file(plot);
  QVERIFY(file.open(QIODevice::ReadOnly));
  const QByteArray svg = file.readAll();
  QVERIFY(svg.startsWith("<?xml"));
  QVERIFY(svg.trimmed().endsWith("</svg>"));
  for (const char* part : {"Actual eigenvalues", "Random mean", "Random 95th percentile", "Eigenvalue</text>",
                           "Position (eigenvalue number)"}) {
    QVERIFY2(svg.contains(part), part);
  }
  // Three lines: the actual eigenvalues, the random mean and the random 95th percentile.
  QCOMPARE(svg.count("<polyline"), 3);
  // The actual eigenvalues, where the actual line falls to each random one,
  // and the legend's sample of those circles.
  QCOMPARE(svg.count("<circle"), 7 + 2 + 2);
  QVERIFY(svg.contains("<text class=\"rule\""));
  QCOMPARE(svg.count(">mean rule: 2 retained</text>"), 2);  // on the plot and in the legend

  // Both kinds of 135 variables: a panel each, the first 40 positions drawn
  // and the rest summarised.
  const QString many = writeFile(dir_, "many.csv", dataCsv(FactorData(3, 135, 400, 0.7, 99)));
  const QString wide = dir_.filePath("wide.svg");
  QCOMPARE(runCli({"compare", "--data", many, "--plot", wide, "--replications", "50"}).exitCode, 0);
  QFile wideFile(wide);
  QVERIFY(wideFile.open(QIODevice::ReadOnly));
  const QByteArray twoPanels = wideFile.readAll();
  // Two panels with three lines each.
  QCOMPARE(twoPanels.count("<polyline"), 6);
  // Each panel draws 40 actual positions plus its 2 + 2 rule circles.
  QCOMPARE(twoPanels.count("<circle"), 2 * (40 + 2 + 2));
  QCOMPARE(twoPanels.count("Positions 41-135 not drawn: Actual eigenvalues "), 2);
  // Each panel shows the mean rule label twice, on the plot and in the legend.
  QCOMPARE(twoPanels.count(">mean rule: 3 retained</text>"), 2 * 2);
  QVERIFY(twoPanels.contains(">Components: 3 retained by the mean rule"));
  QVERIFY(twoPanels.contains(">Common factors: 3 retained by the mean rule"));
}

void TestCliParallel::keepsTheUsersFiles() {
  const QByteArray scores = dataCsv(FactorData(2, 6, 120, 0.6, 11));
  const QString data = writeFile(dir_, "scores.csv", scores);
  const QStringList compare{"compare", "--data", data, "--replications", "50"};

  // Checked before any work: nothing on standard output, exit 1, the reason.
  const Run ontoInput = runCli(compare + QStringList{"--plot", data});
  QCOMPARE(ontoInput.exitCode, 1);
  QCOMPARE(ontoInput.out, QByteArray());
  QVERIFY2(ontoInput.err.contains("cannot write the plot to '" + data.toUtf8() + "': it is the input file"),
           ontoInput.err.constData());
  // Writing the report over the input is refused the same way, and the data file keeps its bytes.
  const Run reportOntoInput = runCli(compare + QStringList{"--output", data});
  QCOMPARE(reportOntoInput.exitCode, 1);
  QCOMPARE(readFile(data), scores);
  // A plot path in a folder that does not exist fails before any work, naming both the path and
  // the missing folder.
  const Run noFolder = runCli(compare + QStringList{"--plot", dir_.filePath("no/such/dir/p.svg")});
  QCOMPARE(noFolder.exitCode, 1);
  QCOMPARE(noFolder.out, QByteArray());
  QVERIFY(noFolder.err.contains("cannot write the plot to '" + dir_.filePath("no/such/dir/p.svg").toUtf8() +
                                "': the folder '" + dir_.filePath("no/such/dir").toUtf8() +
                                "' does not exist"));

  // --output takes the report; standard output stays empty.
  const QString report = writeFile(dir_, "report.json", "old report");
  const Run toFile = runCli(compare + QStringList{"--json", "--output", report});
  QCOMPARE(toFile.exitCode, 0);
  QCOMPARE(toFile.out, QByteArray());
  // The report file now holds the JSON report, replacing "old report".
  QCOMPARE(QJsonDocument::fromJson(readFile(report)).object()["variables"].toInt(), 6);

#if defined(Q_OS_LINUX)
  // A write that fails after the work (a file size limit stands in for a
  // full disk): the old files stay, the report still reaches standard output.
  const QString plot = writeFile(dir_, "plot.svg", "old plot");
  QProcess shell;
  // ulimit -f 1 caps file size at one block, and trap '' XFSZ ignores the signal, so an oversized
  // write fails with "File too large" instead of killing the process. exec replaces the shell with
  // the program, with $0 as its path and "$@" as its arguments.
  shell.start("sh", QStringList{"-c", "ulimit -f 1; trap '' XFSZ; exec \"$0\" \"$@\"", VELMORA_CLI_PATH} +
                        compare + QStringList{"--plot", plot});
  // Waits up to 30 seconds for the run to finish.
  QVERIFY(shell.waitForFinished(30000));
  QCOMPARE(shell.exitCode(), 1);
  QVERIFY(shell.readAllStandardOutput().contains("\nMethods:\n"));
  QVERIFY(shell.readAllStandardError().contains("cannot write the plot to '" + plot.toUtf8() +
                                                "': File too large; the file was left as it was"));
  QCOMPARE(readFile(plot), QByteArray("old plot"));
  // Hidden files are included, and filter keeps names containing ".tmp"; none may be left in the
  // folder.
  QCOMPARE(QDir(dir_.path()).entryList(QDir::Hidden | QDir::Files).filter(".tmp"), QStringList());
#endif
}

void TestCliParallel::refusesOneFileForReportAndPlot_data() {
  QTest::addColumn<QString>("command");
  // Both in a folder holding report.txt, sub/, link.txt -> report.txt and hard.txt, a hard link to it.
  QTest::addColumn<QString>("output");
  QTest::addColumn<QString>("plot");
  QTest::newRow("compare, the same name") << "compare"
                                          << "report.txt"
                                          << "report.txt";
  QTest::newRow("compare, another path") << "compare"
                                         << "report.txt"
                                         << "sub/../report.txt";
  QTest::newRow("compare, a symbolic link") << "compare"
                                            << "link.txt"
                                            << "report.txt";
  QTest::newRow("simulate, a hard link") << "simulate"
                                         << "report.txt"
                                         << "hard.txt";
  // Two spellings of a file that does not exist yet must still be recognised as the same path.
  QTest::newRow("simulate, a file not there yet") << "simulate"
                                                  << "new.svg"
                                                  << "./new.svg";
}

void TestCliParallel::refusesOneFileForReportAndPlot() {
  // Refused before any work: the plot would be written and then replaced by
  // the report.
  QFETCH(QString, command);
  QFETCH(QString, output);
  QFETCH(QString, plot);
  // A directory of its own, so the links and the final listing are not mixed with other tests'
  // files in dir_.
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QString report = writeFile(dir, "report.txt", "old report");
  QVERIFY(QDir(dir.path()).mkdir("sub"));
  std::error_code linked;
  // The error_code overload reports failure through linked instead of throwing; the hard link must
  // succeed everywhere.
  std::filesystem::create_hard_link(report.toStdString(), dir.filePath("hard.txt").toStdString(), linked);
  QVERIFY2(!linked, linked.message().c_str());
  // Windows makes symbolic links only with the right to; elsewhere they always work.
  std::filesystem::create_symlink(report.toStdString(), dir.filePath("link.txt").toStdString(), linked);
#if !defined(Q_OS_WIN)
  QVERIFY2(!linked, linked.message().c_str());
#endif
  // Skips only the row that needs the symbolic link.
  if (linked && output == "link.txt") QSKIP("symbolic links cannot be made here");
  const QStringList study =
      command == "compare" ? QStringList{"compare", "--eigenvalues", "2.1,1.0,0.5,0.4", "--subjects", "80"}
                           : QStringList{"simulate", "--variables", "4", "--subjects", "80"};
  // The same study with --output and --plot naming one file in different ways.
  const Run run = runCli(study + QStringList{"--replications", "20", "--output", dir.filePath(output),
                                             "--plot", dir.filePath(plot)});
  QCOMPARE(run.exitCode, 1);
  QCOMPARE(run.out, QByteArray());
  QVERIFY2(run.err.contains("velmora-cli: --output and --plot name the same file '" +
                            dir.filePath(plot).toUtf8() + "'"),
           run.err.constData());
  QCOMPARE(readFile(report), QByteArray("old report"));
  // entryList returns names in name order. Nothing new may appear, such as new.svg, and the
  // directory sub is excluded by QDir::Files.
  QStringList files{"hard.txt", "link.txt", "report.txt"};
  if (linked) files.removeAll("link.txt");
  QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), files);
}

void TestCliParallel::refusesBadInput_data() {
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<QByteArray>("file");  // written to input.csv, the file named in the arguments
  QTest::addColumn<QByteArray>("message");
  const QByteArray none = QByteArray();
  // "@" stands in an argument list for the input.csv path that refusesBadInput writes.
  const QStringList data{"compare", "--data", "@"};
  const QStringList correlation{"compare", "--subjects", "200", "--correlation", "@"};
  QTest::newRow("unreadable file") << QStringList{"compare", "--data", "/no/such/file.csv"} << none
                                   << QByteArray(
                                          "cannot read '/no/such/file.csv': No such file or directory");
  QTest::newRow("directory") << QStringList{"compare", "--data", "/"} << none
                             << QByteArray("cannot read '/': it is a directory");
  QTest::newRow("ragged row") << data << QByteArray("a,b,c\n1,2,3\n4,5\n")
                              << QByteArray("ragged row: line 3 has 2 cells where line 1 has 3");
  QTest::newRow("non-numeric cell")
      << data << QByteArray("a,b\n1,2\n3,x7\n4,5\n")
      << QByteArray("column 2 ('b') holds numbers and text: 'x7' at line 3, column 2 is not a number");
  QTest::newRow("missing value")
      << data << QByteArray("a,b\n1,2\n,3\n4,5\n")
      << QByteArray(
             "1 value is missing (empty, NA, NaN, '.' or a given code) in 1 of the 3 rows; most in 'a' (1)");
  QTest::newRow("NA")
      << data << QByteArray("a,b\n1,2\n3,NA\n4,5\n")
      << QByteArray(
             "most in 'b' (1). Choose how to handle them: --missing listwise (analyse the 2 complete rows)");
  QTest::newRow("one column of data")
      << data << QByteArray("a\n1\n2\n3\n4\n") << QByteArray("at least 2 variables are needed");
  QTest::newRow("constant column")
      << data << QByteArray("a,b\n1,2\n1,3\n1,5\n")
      << QByteArray("variable 1 ('a') has no variance: it has the same value for every subject");
  QTest::newRow("no header")
      << data << QByteArray("1,2\n3,4\n")
      << QByteArray("line 1 should be a header row of names but holds only numbers; give --no-header");
  QTest::newRow("empty file") << data << QByteArray("") << QByteArray("the file is empty");
  // The determinant of this 2 x 2 matrix is 1 - 1 = 0.
  QTest::newRow("singular correlation")
      << correlation << QByteArray("1,1\n1,1\n") << QByteArray("the correlation matrix is singular");
  // The determinant is 1 + 2(0.9)(0.9)(-0.9) - 3(0.81) = -2.888, below zero, so the matrix cannot
  // be positive definite.
  QTest::newRow("not positive definite") << correlation << QByteArray("1,.9,.9\n.9,1,-.9\n.9,-.9,1\n")
                                         << QByteArray("the correlation matrix is not positive definite");
  QTest::newRow("correlation of too few subjects")
      << QStringList{"compare", "--subjects", "3", "--correlation", "@"}
      << QByteArray("1,.5,.2\n.5,1,.3\n.2,.3,1\n")
      << QByteArray("needs more subjects than variables; --subjects is 3");
  // The off-diagonal cells differ, .5 against .4.
  QTest::newRow("not symmetric") << correlation << QByteArray("1,.5\n.4,1\n") << QByteArray("not symmetric");
  QTest::newRow("not square") << correlation << QByteArray("1,.5,.2\n.5,1,.3\n") << QByteArray("not square");
  QTest::newRow("one variable correlation")
      << correlation << QByteArray("1\n") << QByteArray("at least 2 variables are needed");
  QTest::newRow("non-numeric correlation")
      << correlation << QByteArray("1,.5\nhigh,1\n") << QByteArray("line 2, column 1: not a number: 'high'");
  QTest::newRow("one eigenvalue") << QStringList{"compare", "--eigenvalues", "2.0", "--subjects", "100"}
                                  << none << QByteArray("at least 2 variables are needed");
  QTest::newRow("eigenvalue not a number")
      << QStringList{"compare", "--eigenvalues", "2.0,x", "--subjects", "100"} << none
      << QByteArray("eigenvalue 2 is not a number: 'x'");
  QTest::newRow("eigenvalues unsorted") << QStringList{"compare", "--eigenvalues", "1,2", "--subjects", "100"}
                                        << none << QByteArray("largest first");
  QTest::newRow("eigenvalue beyond V")
      << QStringList{"compare", "--eigenvalues", "1e59,1", "--subjects", "100", "--kind", "factors"} << none
      << QByteArray("eigenvalue 1 lies beyond -2..2");
  // Component eigenvalues of two variables sum to 2, and 3 + 1 = 4 exceeds that.
  QTest::newRow("eigenvalues sum") << QStringList{"compare", "--eigenvalues", "3,1", "--subjects", "100"}
                                   << none << QByteArray("sum to 2 at most");
  QTest::newRow("eigenvalues without subjects") << QStringList{"compare", "--eigenvalues", "1.5,0.5"} << none
                                                << QByteArray("--subjects is required with --eigenvalues");
  QTest::newRow("two inputs") << QStringList{"compare", "--eigenvalues", "1.5,0.5", "--data", "x.csv"} << none
                              << QByteArray("give exactly one of --eigenvalues, --correlation and --data");
  QTest::newRow("no input") << QStringList{"compare", "--subjects", "100"} << none
                            << QByteArray("give exactly one of --eigenvalues, --correlation and --data");
  QTest::newRow("one variable simulated")
      << QStringList{"simulate", "--variables", "1", "--subjects", "100"} << none
      << QByteArray("--variables must be a whole number from 2 to 1,000 (got '1')");
  QTest::newRow("fractional subjects")
      << QStringList{"simulate", "--variables", "5", "--subjects", "99.5"} << none
      << QByteArray("--subjects must be a whole number from 3 to 1,000,000 (got '99.5')");
  QTest::newRow("percentile 100") << QStringList{"simulate", "--variables",  "5",  "--subjects",
                                                 "100",      "--percentile", "100"}
                                  << none
                                  << QByteArray("--percentile must be a number above 0 and below 100");
  // 97.125 has three decimals, one more than allowed.
  QTest::newRow("percentile 3 decimals")
      << QStringList{"simulate", "--variables", "5", "--subjects", "100", "--percentile", "97.125"} << none
      << QByteArray("--percentile must be a number above 0 and below 100");
  // Each string is malformed in a different way: no digits, zero in two spellings, below the
  // smallest two-decimal value, an exponent, a sign, a leading space, a decimal comma, and two
  // points.
  for (const char* percentile : {".", "0", "0.00", "0.001", "1e1", "+5", " 95", "95,5", "1.2.3"}) {
    QTest::addRow("percentile '%s'", percentile)
        << QStringList{"simulate", "--variables", "5", "--subjects", "100", "--percentile", percentile}
        << none
        << QByteArray(
               "--percentile must be a number above 0 and below 100 with at most two decimals, written with "
               "digits and a point such as 95, 99.5 or .5 (got '") +
               percentile + "')";
  }
  QTest::newRow("kind") << QStringList{"simulate", "--variables", "5", "--subjects", "100", "--kind", "pca"}
                        << none << QByteArray("--kind must be 'components', 'factors' or 'both' (got 'pca')");
  QTest::newRow("both kinds of one list")
      << QStringList{"compare", "--eigenvalues", "1.5,0.5", "--subjects", "100", "--kind", "both"} << none
      << QByteArray("--eigenvalues lists one kind of eigenvalues");
  QTest::newRow("method") << QStringList{"simulate", "--variables", "5",    "--subjects",
                                         "100",      "--method",    "exact"}
                          << none << QByteArray("--method must be 'wishart' or 'data' (got 'exact')");
  QTest::newRow("two sources of means")
      << QStringList{"compare", "--eigenvalues", "1.5,0.5",          "--subjects",
                     "100",     "--table-means", "--simulated-means"}
      << none << QByteArray("choose one of --table-means and --simulated-means");
  QTest::newRow("one replication") << QStringList{"simulate", "--variables",    "5", "--subjects",
                                                  "100",      "--replications", "1"}
                                   << none
                                   << QByteArray("--replications must be a whole number from 2 to 1,000,000");
  QTest::newRow("negative seed")
      << QStringList{"simulate", "--variables", "5", "--subjects", "100", "--seed", "-1"} << none
      << QByteArray("--seed must be a whole number from 0 to 18446744073709551615");
  QTest::newRow("zero threads") << QStringList{"simulate", "--variables", "5", "--subjects",
                                               "100",      "--threads",   "0"}
                                << none << QByteArray("--threads must be a whole number from 1 to 256");
  QTest::newRow("json and csv") << QStringList{"simulate", "--variables", "5",    "--subjects",
                                               "100",      "--json",      "--csv"}
                                << none << QByteArray("choose one of --json and --csv");
  QTest::newRow("too much memory") << QStringList{"simulate", "--variables",    "1000",  "--subjects",
                                                  "2000",     "--replications", "100000"}
                                   << none << QByteArray("must not exceed 20,000,000");
  QTest::newRow("unknown factor eigenvalues")
      << QStringList{"compare", "--eigenvalues",        "1.5,0.5", "--subjects", "100", "--kind",
                     "factors", "--factor-eigenvalues", "pca"}
      << none << QByteArray("--factor-eigenvalues must be smc or efa (got 'pca')");
  QTest::newRow("factor eigenvalues without factors")
      << QStringList{"compare", "--eigenvalues",        "1.5,0.5", "--subjects",
                     "100",     "--factor-eigenvalues", "efa"}
      << none
      << QByteArray(
             "--factor-eigenvalues says how factor eigenvalues are taken; it needs --kind factors or both");
}

void TestCliParallel::refusesBadInput() {
  QFETCH(QStringList, arguments);
  QFETCH(QByteArray, file);
  QFETCH(QByteArray, message);
  // Written for every row, empty when the row names no file; only an argument that is exactly "@"
  // is replaced with its path.
  const QString path = writeFile(dir_, "input.csv", file);
  arguments.replaceInStrings(QRegularExpression("^@$"), path);
  const Run run = runCli(arguments);
  // Bad input exits with 2, while the file-writing refusals above exit with 1; standard output
  // must stay empty.
  QCOMPARE(run.exitCode, 2);
  QCOMPARE(run.out, QByteArray());
  // Every message starts with the program name, and the row's text can appear anywhere after it.
  QVERIFY2(run.err.startsWith("velmora-cli: ") && run.err.contains(message), run.err.constData());
}

void TestCliParallel::listsTheCommands() {
  const Run help = runCli({"--help"});
  QCOMPARE(help.exitCode, 0);
  // Each command's name stands on its own indented line, with its summary indented further on the
  // next.
  QVERIFY(help.out.contains("\n  simulate\n      Random eigenvalues"));
  QVERIFY(help.out.contains("\n  compare\n      Parallel analysis"));
  for (const QByteArray& line : help.out.split('\n')) {  // summary lines stay indented under their command
    QVERIFY2(line.isEmpty() || line.startsWith(' ') || line.startsWith("Usage") ||
                 line.startsWith("Commands") || line.startsWith("Run "),
             line.constData());
  }
  const Run compareHelp = runCli({"compare", "--help"});
  // The compare help must list each of these option forms.
  for (const char* option : {"--eigenvalues LIST", "--correlation FILE.csv", "--data FILE", "--percentile P",
                             "--kind components|factors|both", "--plot FILE.svg", "--simulated-means",
                             "--table-means", "--method wishart|data"}) {
    QVERIFY2(compareHelp.out.contains(option), option);
  }
}

// Builds main without creating a QApplication; the moc file included after it supplies the
// meta-object code for the Q_OBJECT class declared in this file.
QTEST_APPLESS_MAIN(TestCliParallel)
#include "test_cli_parallel.moc"
