/*
 * Runs the velmora-cli program through runCli on CSV fixtures and checks its exit status, standard
 * output, standard error and JSON. initTestCase must run first, because it writes every fixture
 * into one temporary directory. The tests name fixtures as "@name", and Resolved turns each into a
 * path in that directory. Table-driven tests get their rows from the matching _data functions. The
 * read-back test passes through correlate to a matrix file and back into compare, and the
 * smoothing test checks that the reported eigenvalues add up to the number of variables.
 */
#include <QtTest>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>

#include "tests/support/cli_run.h"
#include "tests/support/parallel_test_data.h"

// velmora-cli compare and correlate on questionnaire items: the correlation
// type chosen and said in every output form, the reference data named in
// the methods paragraph, the refusals of options that do not go together,
// correlate's matrix read back by compare --correlation, and an indefinite
// ordinal matrix smoothed and said to be.

namespace {

// Each value of one-factor raw scores cut into categories 1, 2, ... at `cuts`.
QByteArray ItemsCsv(int variables, int subjects, const std::vector<double>& cuts, std::uint64_t seed) {
  // The table is read below as data.at(row, column), with rows as subjects and columns as
  // variables.
  const velmora::analysis::DataTable data = FactorData(1, variables, subjects, 0.7, seed);
  QByteArray text;
  // The header is i1, i2, ... iN, with a comma before every name but the first, so there is no
  // trailing comma.
  for (int c = 0; c < variables; ++c) text += (c ? ",i" : "i") + QByteArray::number(c + 1);
  text += '\n';
  for (int r = 0; r < subjects; ++r) {
    for (int c = 0; c < variables; ++c) {
      const double x = data.at(r, c);
      // upper_bound counts the cuts that are not above x, so a value lying on a cut goes to the
      // higher category. With cuts {-1.2, -0.4, 0.4, 1.2}: x = 0.0 gives 1 + 2 = 3, x = -1.2 gives
      // 2, and x = 2.5 gives 5. With no cuts the raw score is kept. cuts must be sorted in
      // ascending order for upper_bound.
      const double value =
          cuts.empty()
              ? x
              : 1.0 + static_cast<double>(std::upper_bound(cuts.begin(), cuts.end(), x) - cuts.begin());
      // Seventeen significant digits keep raw scores without rounding loss, while categories still
      // print as plain whole numbers such as 3.
      text += (c ? "," : "") + QByteArray::number(value, 'g', 17);
    }
    text += '\n';
  }
  return text;
}

// Three yes/no items, each pair answered by its own 20 rows: 'a' and 'b'
// agree, 'b' and 'c' agree, 'a' and 'c' disagree (one row against the rule
// in each pair). No data set has these three tetrachoric correlations
// together: the matrix is far from positive definite. Beside them a column
// of 30 distinct values.
QByteArray ContradictoryCsv() {
  QByteArray text = "a,b,c,wide\n";
  // There are 60 rows, 20 per block, and each block leaves one of a, b and c empty, so each pair
  // is seen together only in its own block.
  for (int i = 0; i < 60; ++i) {
    // x alternates 0, 1, so every item is half zeros and half ones within its block.
    const int x = i % 2;
    const int block = i / 20;
    // Row 3 of each block (i = 3, 23, 43) is the single row that breaks its pair's rule.
    const bool exception = i % 20 == 3;
    const QByteArray v = QByteArray::number(x);
    // other is the opposite of x except on the exception row, and same equals x except on that
    // row.
    const QByteArray other = QByteArray::number(exception ? x : 1 - x);
    const QByteArray same = QByteArray::number(exception ? 1 - x : x);
    // wide runs 0.5, 1.5, ... 29.5 twice, giving 30 distinct values. That is more than the 20 that
    // refuses expects polychoric correlations to accept.
    const QByteArray wide = QByteArray::number(i % 30 + 0.5);
    // Block 0 fills a and b and leaves c empty; block 1 fills b and c; block 2 fills a and c.
    if (block == 0) text += v + "," + same + ",," + wide + "\n";
    if (block == 1) text += "," + v + "," + same + "," + wide + "\n";
    if (block == 2) text += v + ",," + other + "," + wide + "\n";
  }
  return text;
}

// Two columns present together in their first 3 rows only, of 200: almost
// no permutation of them leaves 3 rows where both are present.
QByteArray SparseCsv() {
  QByteArray text = "a,b,c\n";
  for (int i = 0; i < 200; ++i) {
    // c = 37i mod 11 is present in every row and takes all 11 values from 0 to 10.
    const QByteArray c = QByteArray::number((i * 37) % 11);
    // Rows 0-2 give a = 0, 2, 1 and b = 0, 1, 2; every later row leaves a and b empty.
    text += i < 3 ? QByteArray::number(i * 2 % 3) + "," + QByteArray::number(i) + "," + c + "\n"
                  : ",," + c + "\n";
  }
  return text;
}

QJsonObject JsonOf(const CliRun& run) {
  // A reply that is not a JSON object gives an empty object, so the field checks that follow fail
  // instead of crashing.
  return QJsonDocument::fromJson(run.out).object();
}

QString Notes(const QJsonObject& object) {
  QStringList notes;
  // The notes are joined with newlines so that one contains call can search all of them.
  for (const auto& note : object["notes"].toArray()) notes << note.toString();
  return notes.join('\n');
}

// Every kind's actual eigenvalues, kind after kind.
std::vector<double> ActualEigenvalues(const QJsonObject& object) {
  std::vector<double> values;
  // A missing results or positions array reads as empty, which leaves the vector empty; the
  // read-back test checks for that case.
  for (const auto& result : object["results"].toArray()) {
    for (const auto& position : result.toObject()["positions"].toArray()) {
      values.push_back(position.toObject()["actual"].toDouble());
    }
  }
  return values;
}

}  // namespace

// QtTest runs each private slot as a test in declaration order, starting with initTestCase, and
// runs a slot that has a _data partner once for each row that partner adds.
class TestCliOrdinal : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void correlationTypeAndReferenceAreSaid_data();
  void correlationTypeAndReferenceAreSaid();
  void refuses_data();
  void refuses();
  void correlateReadsBackToTheSameEigenvalues_data();
  void correlateReadsBackToTheSameEigenvalues();
  void correlateNeverWritesOverItsData();
  void indefiniteOrdinalMatrixIsSmoothed_data();
  void indefiniteOrdinalMatrixIsSmoothed();

 private:
  // Returns an empty string when the file cannot be opened or is written short; initTestCase tests
  // the result with isEmpty.
  QString Write(const QString& name, const QByteArray& content) {
    QString path = dir_.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) return {};
    return path;
  }
  // The arguments with "@name" replaced by the path of fixture `name`.
  QStringList Resolved(QStringList arguments) const {
    for (QString& argument : arguments) {
      // mid(1) drops the '@', so "@likert.csv" becomes the path of likert.csv inside dir_.
      if (argument.startsWith('@')) argument = dir_.filePath(argument.mid(1));
    }
    return arguments;
  }

  // Holds every fixture and the matrix.csv that the read-back test writes; QTemporaryDir deletes
  // it when the test object is destroyed.
  QTemporaryDir dir_;
};

void TestCliOrdinal::initTestCase() {
  // A failure in initTestCase stops QtTest from running the remaining tests, all of which need
  // these files.
  QVERIFY(dir_.isValid());
  // Six items, 150 subjects and four cuts give five categories per item.
  QVERIFY(!Write("likert.csv", ItemsCsv(6, 150, {-1.2, -0.4, 0.4, 1.2}, 515)).isEmpty());
  // A single cut gives two categories per item, which is the yes/no fixture.
  QVERIFY(!Write("yesno.csv", ItemsCsv(5, 120, {0.3}, 616)).isEmpty());
  // With no cuts the raw scores are kept, and auto must fall back to Pearson for them.
  QVERIFY(!Write("scores.csv", ItemsCsv(5, 80, {}, 717)).isEmpty());
  QVERIFY(!Write("contradictory.csv", ContradictoryCsv()).isEmpty());
  QVERIFY(!Write("sparse.csv", SparseCsv()).isEmpty());
}

void TestCliOrdinal::correlationTypeAndReferenceAreSaid_data() {
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<QString>("type");
  QTest::addColumn<bool>("automatic");
  QTest::addColumn<QString>("reason");
  QTest::addColumn<QString>("note");
  QTest::addColumn<QString>("reference");
  QTest::addColumn<QStringList>("methods");
  // auto10 appears word for word in a reason, a note and the hint row, because every likert item
  // holds at most 5 categories.
  const QString auto10 = "every analysed column holds at most 10 distinct whole numbers (5 at most here)";
  const QString cut =
      "independent normal variables cut at each item's thresholds, so that every item kept its "
      "category proportions, with polychoric correlations as for the actual data";
  const QString olsson = "Polychoric correlations were estimated in two steps";
  QTest::newRow("auto: likert items")
      << QStringList{"--data", "@likert.csv", "--correlation-type", "auto"} << "polychoric" << true << auto10
      << "Correlations: polychoric, by --correlation-type auto: " + auto10 + "."
      << "normal" << QStringList{cut, olsson};
  QTest::newRow("auto: yes/no items")
      << QStringList{"--data", "@yesno.csv", "--correlation-type", "auto"} << "tetrachoric" << true
      << "every analysed column holds two values"
      << "Correlations: tetrachoric, by --correlation-type auto: every analysed column holds two values."
      << "normal"
      << QStringList{"with tetrachoric correlations as for the actual data",
                     "Tetrachoric correlations were estimated in two steps"};
  QTest::newRow("auto: raw scores")
      << QStringList{"--data", "@scores.csv", "--correlation-type", "auto"} << "pearson" << true
      << "'i1' holds more than 10 distinct values"
      << "Correlations: Pearson, by --correlation-type auto: 'i1' holds more than 10 distinct values."
      << "normal" << QStringList{"random, uncorrelated normal data of the same size"};
  // Without --correlation-type the default is Pearson, not auto. The reason then holds the hint,
  // and the note adds a closing clause after auto10.
  QTest::newRow("default on likert items: the hint")
      << QStringList{"--data", "@likert.csv"} << "pearson" << false
      << "--correlation-type auto would take polychoric correlations: " + auto10
      << "Correlations: Pearson. --correlation-type auto would take polychoric correlations: " + auto10 +
             ", which suit ordinal items such as Likert scales better."
      << "normal" << QStringList{"random, uncorrelated normal data of the same size"};
  // Rows with an empty reason and note require that no reason is given, and they skip the note
  // checks.
  QTest::newRow("polychoric, permutation")
      << QStringList{"--data",     "@likert.csv", "--correlation-type",
                     "polychoric", "--reference", "permutation"}
      << "polychoric" << false << ""
      << ""
      << "permutation"
      << QStringList{
             "each variable's values were permuted independently (Buja & Eyuboglu, 1992), which keeps every "
             "variable's distribution and breaks the correlations, with polychoric correlations as for the "
             "actual data",
             olsson};
  QTest::newRow("pearson, resample")
      << QStringList{"--data", "@scores.csv", "--reference", "resample"} << "pearson" << false << ""
      << ""
      << "resample"
      << QStringList{
             "each variable's values were drawn with replacement from its own values, independently of the "
             "other variables, with Pearson correlations as for the actual data"};
}

void TestCliOrdinal::correlationTypeAndReferenceAreSaid() {
  // The JSON says the type, whether auto chose it and why; the text says the
  // same in a note; both forms carry the same methods paragraph, which names
  // the correlations and the reference data.
  QFETCH(QStringList, arguments);
  QFETCH(QString, type);
  QFETCH(bool, automatic);
  QFETCH(QString, reason);
  QFETCH(QString, note);
  QFETCH(QString, reference);
  QFETCH(QStringList, methods);
  // Both runs below share these arguments and differ only in --json, so the JSON methods paragraph
  // must appear word for word in the text output.
  const QStringList common = QStringList{"compare"} + Resolved(arguments) +
                             QStringList{"--replications", "40", "--seed", "12", "--threads", "2"};
  const CliRun json = runCli(common + QStringList{"--json"});
  QVERIFY2(json.exitCode == 0, json.err.constData());
  const QJsonObject object = JsonOf(json);
  const QJsonObject correlation = object["data"].toObject()["correlation"].toObject();
  QCOMPARE(correlation["type"].toString(), type);
  QCOMPARE(object["correlationType"].toString(), type);
  QCOMPARE(correlation["automatic"].toBool(), automatic);
  QCOMPARE(object["reference"].toString(), reference);
  // An empty reason is contained in any string, so the next line instead requires the reason to be
  // exactly empty.
  QVERIFY2(correlation["reason"].toString().contains(reason), qPrintable(correlation["reason"].toString()));
  if (reason.isEmpty()) QCOMPARE(correlation["reason"].toString(), QString());
  if (!note.isEmpty()) QVERIFY2(Notes(object).contains(note), qPrintable(Notes(object)));
  // Any run that is not Pearson with a normal reference must report method "data"; the
  // Pearson-normal rows leave method unchecked.
  if (type != "pearson" || reference != "normal") QCOMPARE(object["method"].toString(), QString("data"));
  const QString paragraph = object["methods"].toString();
  for (const QString& words : methods) QVERIFY2(paragraph.contains(words), qPrintable(paragraph));

  const CliRun text = runCli(common);
  QVERIFY2(text.exitCode == 0, text.err.constData());
  const QString out = QString::fromUtf8(text.out);
  // The text form puts the note after "Note:", padded with spaces to a fixed column.
  if (!note.isEmpty()) QVERIFY2(out.contains("Note:          " + note), qPrintable(out));
  QVERIFY2(out.contains(paragraph), qPrintable(out));
}

void TestCliOrdinal::refuses_data() {
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<QStringList>("words");
  // Base arguments for rows that start from valid likert data and add one clashing option.
  const QStringList likert{"compare", "--data", "@likert.csv"};
  QTest::newRow("permutation without data")
      << QStringList{"compare", "--eigenvalues", "2,1,0.5", "--subjects", "50", "--reference", "permutation"}
      << QStringList{"--reference permutation", "needs --data"};
  // Here --correlation reads the likert CSV as a matrix, and the expected words name the clash
  // with --reference resample.
  QTest::newRow("resample with a matrix")
      << QStringList{"compare", "--correlation", "@likert.csv", "--subjects", "50", "--reference", "resample"}
      << QStringList{"--reference resample", "needs --data"};
  QTest::newRow("unknown reference") << likert + QStringList{"--reference", "bogus"}
                                     << QStringList{"--reference must be normal, permutation or resample",
                                                    "'bogus'"};
  QTest::newRow("unknown correlation type")
      << likert + QStringList{"--correlation-type", "spearman"}
      << QStringList{"--correlation-type must be pearson, polychoric, tetrachoric or auto", "'spearman'"};
  QTest::newRow("correlation type with a matrix")
      << QStringList{"compare", "--correlation",      "@likert.csv", "--subjects",
                     "50",      "--correlation-type", "polychoric"}
      << QStringList{"--correlation-type goes only with --data"};
  QTest::newRow("tetrachoric on five categories")
      << likert + QStringList{"--correlation-type", "tetrachoric"}
      << QStringList{"'i1' holds 5 distinct values", "tetrachoric correlations need two", "polychoric"};
  // wide has 30 distinct values. --missing pairwise lets it pair with a even though a is empty in
  // block 1.
  QTest::newRow("polychoric on 30 distinct values")
      << QStringList{"compare",   "--data",   "@contradictory.csv", "--columns", "wide,a",
                     "--missing", "pairwise", "--correlation-type", "polychoric"}
      << QStringList{"'wide' holds more than 20 distinct values", "polychoric", "--correlation-type pearson"};
  QTest::newRow("wishart with polychoric")
      << likert + QStringList{"--correlation-type", "polychoric", "--method", "wishart"}
      << QStringList{"--method wishart", "no polychoric correlations", "--method data"};
  QTest::newRow("method with permutation")
      << likert + QStringList{"--reference", "permutation", "--method", "data"}
      << QStringList{"--method", "does not go with --reference permutation"};
  QTest::newRow("table means with polychoric")
      << likert + QStringList{"--correlation-type", "polychoric", "--table-means"}
      << QStringList{"--table-means", "does not go with polychoric correlations"};
  QTest::newRow("table means with auto choosing polychoric")
      << likert + QStringList{"--correlation-type", "auto", "--table-means"}
      << QStringList{"--table-means", "does not go with polychoric correlations"};
  QTest::newRow("table means with permutation")
      << likert + QStringList{"--reference", "permutation", "--table-means"}
      << QStringList{"--table-means", "does not go with --reference permutation"};
  // a and b are present together in only 3 of 200 rows, so random permutations rarely keep 3
  // shared rows. The expected words say the CLI gives up after 100 draws in a row.
  QTest::newRow("reference sets that cannot be drawn, two threads")
      << QStringList{"compare",     "--data",      "@sparse.csv", "--missing", "pairwise",
                     "--reference", "permutation", "--threads",   "2"}
      << QStringList{"fewer than 3 values present together", "100 draws in a row",
                     "too few for --reference permutation"};
}

void TestCliOrdinal::refuses() {
  // Exit status 2, nothing on standard output, the reason on standard error.
  QFETCH(QStringList, arguments);
  QFETCH(QStringList, words);
  // --replications 20 keeps short any run that gets past the refusal.
  const CliRun run = runCli(Resolved(arguments) + QStringList{"--replications", "20"});
  // Exit status 2 separates these option refusals from the output-file refusal in
  // correlateNeverWritesOverItsData, which exits with 1.
  QCOMPARE(run.exitCode, 2);
  QCOMPARE(run.out, QByteArray());
  const QString err = QString::fromUtf8(run.err);
  for (const QString& word : words) QVERIFY2(err.contains(word), qPrintable(err));
}

void TestCliOrdinal::correlateReadsBackToTheSameEigenvalues_data() {
  QTest::addColumn<QStringList>("options");
  QTest::addColumn<int>("subjects");
  // subjects is the fixture's row count, passed as --subjects when the matrix is read back.
  QTest::newRow("pearson, both kinds") << QStringList{"--data", "@scores.csv"} << 80;
  QTest::newRow("polychoric, components")
      << QStringList{"--data", "@likert.csv", "--correlation-type", "polychoric", "--kind", "components"}
      << 150;
  QTest::newRow("polychoric, both kinds")
      << QStringList{"--data", "@likert.csv", "--correlation-type", "polychoric"} << 150;
  QTest::newRow("auto on yes/no items, factors")
      << QStringList{"--data", "@yesno.csv", "--correlation-type", "auto", "--kind", "factors"} << 120;
  // --columns i2-i5 checks that correlate and compare pick the same four columns.
  QTest::newRow("pearson, some columns") << QStringList{"--data", "@likert.csv", "--columns", "i2-i5"} << 150;
}

void TestCliOrdinal::correlateReadsBackToTheSameEigenvalues() {
  // correlate writes the matrix compare --data analyses, to the last bit:
  // compare --correlation reads it back to the same actual eigenvalues.
  QFETCH(QStringList, options);
  QFETCH(int, subjects);
  QStringList kind;
  QStringList data = Resolved(options);
  // --kind goes only to compare, so it is taken out before correlate runs; mid(at, 2) keeps the
  // flag together with its value.
  if (const qsizetype at = data.indexOf("--kind"); at >= 0) {
    kind = data.mid(at, 2);
    data.remove(at, 2);
  }
  const QString matrix = dir_.filePath("matrix.csv");
  // Every row writes the same matrix.csv, so removing it first stops a file left by an earlier row
  // from passing this one.
  QFile::remove(matrix);
  const CliRun correlate = runCli(QStringList{"correlate"} + data + QStringList{"--output", matrix});
  QVERIFY2(correlate.exitCode == 0, correlate.err.constData());
  // With --output the matrix goes only to the file, and standard output stays empty.
  QCOMPARE(correlate.out, QByteArray());
  const CliRun printed = runCli(QStringList{"correlate"} + data);
  QFile written(matrix);
  QVERIFY(written.open(QIODevice::ReadOnly));
  // The printed and written matrices must match byte for byte.
  QCOMPARE(printed.out, written.readAll());

  const QStringList run{"--replications", "20", "--json"};
  const CliRun direct = runCli(QStringList{"compare"} + data + kind + run);
  QVERIFY2(direct.exitCode == 0, direct.err.constData());
  const CliRun readBack = runCli(
      QStringList{"compare", "--correlation", matrix, "--subjects", QString::number(subjects)} + kind + run);
  QVERIFY2(readBack.exitCode == 0, readBack.err.constData());
  const std::vector<double> expected = ActualEigenvalues(JsonOf(direct));
  const std::vector<double> actual = ActualEigenvalues(JsonOf(readBack));
  QVERIFY(!expected.empty());
  QCOMPARE(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) {
    // The comparison uses exact ==, not a tolerance, because the written matrix must carry every
    // bit the direct analysis used. The 17-digit message makes any difference in the last bit
    // visible.
    QVERIFY2(actual[i] == expected[i], qPrintable(QString("eigenvalue %1: %2 against %3")
                                                      .arg(i + 1)
                                                      .arg(actual[i], 0, 'g', 17)
                                                      .arg(expected[i], 0, 'g', 17)));
  }
}

void TestCliOrdinal::correlateNeverWritesOverItsData() {
  // Named as given or by another path to the same file: refused with exit
  // status 1 before anything is read, the data left byte for byte.
  const QString path = dir_.filePath("likert.csv");
  QFile before(path);
  QVERIFY(before.open(QIODevice::ReadOnly));
  const QByteArray content = before.readAll();
  before.close();
  // The second path reaches the same file through "/./", so the refusal has to hold even though
  // the two strings differ.
  for (const QString& output : {path, dir_.path() + "/./likert.csv"}) {
    const CliRun run =
        runCli({"correlate", "--data", path, "--correlation-type", "polychoric", "--output", output});
    // The run must exit with 1 and leave standard output empty; the data file is then reread to
    // show it is unchanged.
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QByteArray());
    QVERIFY2(run.err.contains("cannot write the matrix to") && run.err.contains("input file"),
             run.err.constData());
    QFile after(path);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), content);
  }
}

void TestCliOrdinal::indefiniteOrdinalMatrixIsSmoothed_data() {
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<QString>("type");
  QTest::addColumn<bool>("smoothed");
  // Columns a-c with pairwise deletion read each pair only from its own block of ContradictoryCsv.
  QTest::newRow("contradictory pairs, tetrachoric")
      << QStringList{"--data",    "@contradictory.csv", "--columns",          "a-c",
                     "--missing", "pairwise",           "--correlation-type", "tetrachoric"}
      << "tetrachoric" << true;
  QTest::newRow("contradictory pairs, auto")
      << QStringList{"--data",    "@contradictory.csv", "--columns",          "a-c",
                     "--missing", "pairwise",           "--correlation-type", "auto"}
      << "tetrachoric" << true;
  // Control row: a positive definite matrix must be neither smoothed nor described as smoothed.
  QTest::newRow("likert items, positive definite")
      << QStringList{"--data", "@likert.csv", "--correlation-type", "polychoric"} << "polychoric" << false;
}

void TestCliOrdinal::indefiniteOrdinalMatrixIsSmoothed() {
  // The pairs' correlations near +1, +1 and -1 cannot stand together: the
  // matrix's smallest eigenvalue is far below 0. It is smoothed, so that
  // the analysed component eigenvalues are all positive and sum to the
  // number of variables, and the note, the JSON and the methods say so.
  QFETCH(QStringList, arguments);
  QFETCH(QString, type);
  QFETCH(bool, smoothed);
  // --kind components makes the reported eigenvalues those of the analysed correlation matrix. Its
  // unit diagonal makes them add up to the number of variables.
  const QStringList common = QStringList{"compare"} + Resolved(arguments) +
                             QStringList{"--replications", "30", "--seed", "4", "--kind", "components"};
  const CliRun run = runCli(common + QStringList{"--json"});
  QVERIFY2(run.exitCode == 0, run.err.constData());
  const QJsonObject object = JsonOf(run);
  const QJsonObject correlation = object["data"].toObject()["correlation"].toObject();
  QCOMPARE(correlation["type"].toString(), type);
  QCOMPARE(correlation["smoothed"].toBool(), smoothed);
  const QString notes = Notes(object);
  const QString paragraph = object["methods"].toString();
  const QString said = "correlation matrix was not positive definite (smallest eigenvalue ";
  const std::vector<double> actual = ActualEigenvalues(object);
  double sum = 0;
  for (const double value : actual) {
    QVERIFY2(value > 0, qPrintable(QString::number(value, 'g', 17)));
    sum += value;
  }
  // The sum must be within 1e-9 of the count: 3 for the columns a-c, 6 for the likert items.
  QVERIFY(std::abs(sum - static_cast<double>(actual.size())) < 1e-9);
  if (!smoothed) {
    // An unsmoothed run must not carry the key at all, not merely a neutral value.
    QVERIFY(!correlation.contains("smallestEigenvalueBeforeSmoothing"));
    QVERIFY2(!notes.contains(said) && !paragraph.contains(said), qPrintable(notes));
    return;
  }
  // The default of 1.0 makes a missing key fail the < -0.5 check.
  const double before = correlation["smallestEigenvalueBeforeSmoothing"].toDouble(1.0);
  QVERIFY2(before < -0.5, qPrintable(QString::number(before)));
  // The note and the paragraph print the eigenvalue with four decimals, so -0.81234 appears as
  // -0.8123.
  const QString smallest = QString::number(before, 'f', 4);
  // The note names the type, as in "The tetrachoric correlation matrix ...", while the methods
  // paragraph below does not.
  QVERIFY2(notes.contains("The " + type + " " + said + smallest + ") and was smoothed"), qPrintable(notes));
  QVERIFY2(paragraph.contains("The " + said + smallest + ") and was smoothed"), qPrintable(paragraph));
  // The default of -1 fails the range check when the key is missing, and 30 is the --replications
  // value given above.
  const int references = object["smoothedReferenceMatrices"].toInt(-1);
  QVERIFY(references >= 0 && references <= 30);
  // The paragraph states the count only when at least one reference matrix was smoothed.
  if (references > 0) {
    QVERIFY2(paragraph.contains(QString::number(references) + " of the 30 reference correlation matrices"),
             qPrintable(paragraph));
  }
  const CliRun text = runCli(common);
  QVERIFY2(text.exitCode == 0, text.err.constData());
  QVERIFY2(QString::fromUtf8(text.out).contains("Note:          The " + type + " " + said + smallest),
           text.out.constData());
}

// QTEST_APPLESS_MAIN builds a main that creates no QApplication object and runs the TestCliOrdinal
// slots.
QTEST_APPLESS_MAIN(TestCliOrdinal)
#include "test_cli_ordinal.moc"
