/*
 * Checks the compare command's --criteria option by running the program as a child process on
 * files written to a temporary directory. Data with a known number of factors is generated,
 * written as CSV and passed through --data. The JSON, text, CSV and SVG outputs are then parsed to
 * check each criterion's count, the order the list was given in, the notes of criteria that cannot
 * decide, and the plot's label. Bad option values must exit with code 2 and leave standard output
 * empty.
 */
#include <QtTest>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "analysis/criteria/criteria_table.h"
#include "tests/support/cli_run.h"
#include "tests/support/parallel_test_data.h"

// velmora-cli compare --criteria: the retention criteria beside the
// parallel analysis, in every output form, run as a script would.

namespace {

// Writes content under name in dir and returns the file's path.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& content) {
  QString path = dir.filePath(name);
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) file.write(content);
  return path;
}

// Writes a header of the column names, then one line per row; 17 significant digits let each
// double read back to the same value.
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

// Like FactorData, but factor f's items load 0.8 - 0.1 f: factors of
// unequal strength, whose eigenvalues stand apart (the optimal coordinates
// read a tie of two leading eigenvalues as no factor at all).
velmora::analysis::DataTable UnequalFactorData(int factors, int variables, int subjects, std::uint64_t seed) {
  // The seed fixes the generator, so equal arguments give an equal table.
  velmora::simulation::MersenneTwister64 bits(seed);
  velmora::simulation::NormalGenerator normal(bits);
  velmora::analysis::DataTable data;
  for (int j = 0; j < variables; ++j) data.names.push_back(std::string(1, 'x').append(std::to_string(j + 1)));
  std::vector<double> common(static_cast<std::size_t>(factors));
  for (int r = 0; r < subjects; ++r) {
    // Draws one common score per factor for this subject, shared by every item of that factor.
    for (double& f : common) f = normal();
    for (int j = 0; j < variables; ++j) {
      // Item j belongs to factor j % factors; with 3 factors, items 0, 3, 6 load 0.8, items 1, 4,
      // 7 load 0.7, and items 2, 5, 8 load 0.6.
      const double loading = 0.8 - 0.1 * (j % factors);
      // The two weights' squares sum to 1, for example 0.8² + 0.6² = 1, so common and unique parts
      // are balanced for every loading.
      data.values.push_back(loading * common[std::size_t(j % factors)] +
                            std::sqrt(1 - loading * loading) * normal());
    }
    // values is row-major, one subject's variables after another, and rows counts the subjects
    // added.
    ++data.rows;
  }
  return data;
}

// The cells of a CSV line, quoted cells unquoted.
QStringList CsvCells(const QByteArray& line) {
  // Starts with one empty cell, so a line without commas, even an empty one, gives one cell.
  QStringList cells{QString()};
  bool quoted = false;
  for (qsizetype i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '"') {
      // Inside quotes a doubled quote gives one quote character; any other quote toggles quoting,
      // so a,"b,""c" gives the cells a and b,"c.
      if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
        cells.back() += '"';
        ++i;
      } else {
        quoted = !quoted;
      }
    } else if (c == ',' && !quoted) {
      cells << QString();
    } else {
      // Each byte is appended as one QChar, without UTF-8 decoding.
      cells.back() += QChar(c);
    }
  }
  return cells;
}

// Names every criterion in CriteriaTable order, which the JSON for --criteria all must match.
QStringList AllNames() {
  QStringList names;
  for (const auto& entry : velmora::criteria::CriteriaTable())
    names << QString::fromUtf8(entry.name.data(), qsizetype(entry.name.size()));
  return names;
}

}  // namespace

// dir_ holds the generated files for all slots; initTestCase fails the run if it could not be
// created.
class TestCliCriteria : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void allCriteriaFindKnownFactors_data();
  void allCriteriaFindKnownFactors();
  void listKeepsItsOrderInTextAndCsv();
  void undecidedCriteriaSayWhy();
  void plotMarksTheCounts();
  void refusesBadOptions_data();
  void refusesBadOptions();

 private:
  QTemporaryDir dir_;
};

void TestCliCriteria::initTestCase() {
  QVERIFY(dir_.isValid());
}

void TestCliCriteria::allCriteriaFindKnownFactors_data() {
  QTest::addColumn<int>("factors");
  QTest::addColumn<int>("variables");
  QTest::newRow("2 factors") << 2 << 10;
  QTest::newRow("3 factors") << 3 << 12;
}

// Runs every criterion on 400 generated subjects with seed 777 and JSON output, allowing 120
// seconds; each criterion must decide and keep exactly the built-in number of factors.
void TestCliCriteria::allCriteriaFindKnownFactors() {
  QFETCH(int, factors);
  QFETCH(int, variables);
  const QString path = writeFile(dir_, QString("f%1.csv").arg(factors),
                                 dataCsv(UnequalFactorData(factors, variables, 400, 777)));
  const CliRun run = runCli(
      {"compare", "--data", path, "--replications", "200", "--criteria", "all", "--json", "--threads", "2"},
      120000);
  QCOMPARE(run.exitCode, 0);
  const QJsonObject object = QJsonDocument::fromJson(run.out).object();
  const QJsonArray criteria = object["criteria"].toArray();
  QStringList names;
  for (const QJsonValueConstRef value : criteria) {
    const QJsonObject criterion = value.toObject();
    names << criterion["name"].toString();
    // A retain that is not a number means the criterion did not decide, and the failure shows its
    // note.
    QVERIFY2(criterion["retain"].isDouble(),
             qPrintable(criterion["name"].toString() + ": " + criterion["note"].toString()));
    QVERIFY2(criterion["retain"].toInt() == factors, qPrintable(criterion["name"].toString()));
    QVERIFY(!criterion["values"].toArray().isEmpty());
    QVERIFY(!criterion["valuesLabel"].toString().isEmpty());
    // The methods paragraph names each criterion's reference.
    const QString reference = criterion["reference"].toString();
    QVERIFY(!reference.isEmpty());
    // Turns a reference such as "Author (1999) ..." into "Author, 1999": the text before " (" plus
    // the four characters after it, which the methods paragraph must contain.
    QVERIFY2(object["methods"].toString().contains(reference.left(reference.indexOf(" (")) + ", " +
                                                   reference.mid(reference.indexOf(" (") + 2, 4)),
             qPrintable(reference));
  }
  // Matching AllNames checks both that every criterion ran and that they come in table order.
  QCOMPARE(names, AllNames());
  // Without --alpha the criteria use 0.05.
  QCOMPARE(object["criteriaAlpha"].toDouble(), 0.05);
}

// Gives the criteria in an order that differs from the table's and checks that the text table and
// the CSV table both keep it.
void TestCliCriteria::listKeepsItsOrderInTextAndCsv() {
  const QString path = writeFile(dir_, "order.csv", dataCsv(UnequalFactorData(2, 8, 300, 31)));
  const QStringList base{"compare", "--data", path, "--replications", "100", "--criteria", "map4,kaiser,oc"};
  const CliRun text = runCli(base);
  QCOMPARE(text.exitCode, 0);
  const qsizetype table = text.out.indexOf("\nRetention criteria\n\nCriterion  Retains  Reference\n");
  QVERIFY(table >= 0);
  // Splitting from the table's leading newline makes rows[0] empty and rows 1 to 3 the title,
  // blank line and header, so criteria start at rows[4].
  const QList<QByteArray> rows = text.out.mid(table).split('\n');
  QVERIFY(rows.size() > 7);
  QVERIFY(rows[4].startsWith("map4 ") && rows[4].contains("Velicer, Eaton & Fava (2000)"));
  QVERIFY(rows[5].startsWith("kaiser ") && rows[5].contains("Kaiser (1960)"));
  QVERIFY(rows[6].startsWith("oc "));
  // Each criterion also gets a detail line of its name and values label, and notes print indented.
  QVERIFY(text.out.contains("\nkaiser: eigenvalue of the correlation matrix: "));
  QVERIFY(text.out.contains("  Note: not recommended"));

  const CliRun csv = runCli(base + QStringList{"--csv"});
  QCOMPARE(csv.exitCode, 0);
  const QList<QByteArray> parts = csv.out.split('\n');
  // header > 0 requires the factor table's lines before the criteria table.
  const qsizetype header = parts.indexOf("criterion,retain,reference,values_label,values,note");
  QVERIFY(header > 0);
  QCOMPARE(parts[header - 1], QByteArray());  // an empty line between the two tables
  // Each row starts with the name and the retained count, 2 for this two-factor data.
  QVERIFY(parts[header + 1].startsWith("map4,2,"));
  QVERIFY(parts[header + 2].startsWith("kaiser,2,"));
  QVERIFY(parts[header + 3].startsWith("oc,2,"));
  // The values: 8 averages of partials for 0 to 7 components.
  const QStringList cells = CsvCells(parts[header + 1]);
  // Six cells, one per header column, so commas inside quoted cells must not split them.
  QCOMPARE(cells.size(), 6);
  QVERIFY(cells[3].startsWith("average fourth-power partial correlation"));
  QCOMPARE(cells[4].split(' ').size(), 8);
}

// A correlation matrix gives no raw scores, so cd cannot decide while map still can.
void TestCliCriteria::undecidedCriteriaSayWhy() {
  // A 4 by 4 symmetric matrix with ones on the diagonal, one row per line.
  const QString matrix =
      writeFile(dir_, "r.csv", "1,0.5,0.4,0.3\n0.5,1,0.45,0.35\n0.4,0.45,1,0.3\n0.3,0.35,0.3,1\n");
  const CliRun run = runCli({"compare", "--correlation", matrix, "--subjects", "200", "--replications", "100",
                             "--criteria", "cd,map", "--json"});
  QCOMPARE(run.exitCode, 0);
  const QJsonArray criteria = QJsonDocument::fromJson(run.out).object()["criteria"].toArray();
  QCOMPARE(criteria.size(), 2);
  // cd is first because the list names it first; its retain is null and its note points to --data.
  QVERIFY(criteria[0].toObject()["retain"].isNull());
  QVERIFY(criteria[0].toObject()["note"].toString().contains("--data"));
  QVERIFY(criteria[1].toObject()["retain"].isDouble());
  const CliRun text = runCli(
      {"compare", "--correlation", matrix, "--subjects", "200", "--replications", "100", "--criteria", "cd"});
  // In the text table an undecided count prints as a dash.
  QVERIFY(QString::fromUtf8(text.out).contains(QRegularExpression("\ncd +-  Ruscio & Roche \\(2012\\)\n")));
  QVERIFY(text.out.contains("comparison data: populations of 10,000 cases"));
  QVERIFY(text.out.contains("no decision (needs the raw scores"));
}

// Checks that the plot labels the criteria that agree on a count, and that no criterion appears
// once --criteria is left out.
void TestCliCriteria::plotMarksTheCounts() {
  const QString path = writeFile(dir_, "plot.csv", dataCsv(UnequalFactorData(2, 8, 300, 32)));
  const QString plot = dir_.filePath("plot.svg");
  const CliRun run = runCli(
      {"compare", "--data", path, "--replications", "100", "--criteria", "kaiser,map,af", "--plot", plot});
  QCOMPARE(run.exitCode, 0);
  QFile file(plot);
  QVERIFY(file.open(QIODevice::ReadOnly));
  const QByteArray svg = file.readAll();
  // kaiser, map and af all keep 2 here, so they share one label in list order.
  QVERIFY2(svg.contains(">kaiser, map, af: 2</text>"), svg.constData());
  // Writes over the same plot file; closing and reopening makes readAll read the new file from its
  // start.
  const CliRun without = runCli({"compare", "--data", path, "--replications", "100", "--plot", plot});
  QCOMPARE(without.exitCode, 0);
  file.close();
  QVERIFY(file.open(QIODevice::ReadOnly));
  QVERIFY(!file.readAll().contains("kaiser"));
}

// Each row adds options to an otherwise valid compare call; only a substring of standard error is
// checked, so a row can give just the distinctive part.
void TestCliCriteria::refusesBadOptions_data() {
  QTest::addColumn<QStringList>("options");
  QTest::addColumn<QByteArray>("message");
  QTest::newRow("unknown name")
      << QStringList{"--criteria", "map,scree"}
      << QByteArray("no criterion is called 'scree'; give all or a comma list of kaiser, map");
  QTest::newRow("repeated name") << QStringList{"--criteria", "map,ekc,map"}
                                 << QByteArray("--criteria names 'map' twice");
  QTest::newRow("empty list") << QStringList{"--criteria", ""}
                              << QByteArray("--criteria needs all or a comma list");
  QTest::newRow("alpha alone") << QStringList{"--alpha", "0.01"}
                               << QByteArray("--alpha goes only with --criteria");
  // alpha must lie strictly between 0 and 1, so both ends are refused, and the message quotes the
  // text as given.
  QTest::newRow("alpha 0") << QStringList{"--criteria", "all", "--alpha", "0"}
                           << QByteArray("--alpha must be a number above 0 and below 1 (got '0')");
  QTest::newRow("alpha 1") << QStringList{"--criteria", "all", "--alpha", "1"} << QByteArray("(got '1')");
  QTest::newRow("alpha text") << QStringList{"--criteria", "all", "--alpha", "five"}
                              << QByteArray("(got 'five')");
}

void TestCliCriteria::refusesBadOptions() {
  QFETCH(QStringList, options);
  QFETCH(QByteArray, message);
  // Eigenvalues with --subjects give compare enough input, so any refusal comes from the row's
  // options.
  const CliRun run =
      runCli(QStringList{"compare", "--eigenvalues", "2.5,1.2,0.2,0.1", "--subjects", "100"} + options);
  QCOMPARE(run.exitCode, 2);
  QVERIFY2(run.err.contains(message), run.err.constData());
  QCOMPARE(run.out, QByteArray());
}

QTEST_GUILESS_MAIN(TestCliCriteria)
#include "test_cli_criteria.moc"
