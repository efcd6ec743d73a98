/*
 * Checks the committed reference tables, as TableText returns them, against the generator's rule
 * check and against lines whose texts are known. SplitTableLines cuts each table into its lines,
 * and table lines are numbered from 1.
 */
#include <QtTest>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/reference_tables.h"
#include "tests/support/table_text.h"
#include "tools/generator/table_assembly.h"

using velmora::Table;
using velmora::TableText;
using velmora::testing::kThreeDecimalLines;
using velmora::testing::SplitTableLines;

// The committed reference tables themselves: their layout, number forms and
// invariants, and the lines whose values are given.
class TestReferenceData : public QObject {
  Q_OBJECT

 private slots:
  void tablesKeepEveryRule();
  void givenLinesAreKept_data();
  void givenLinesAreKept();
  void largestEigenvalueOpensTheLastBlock();
};

// Prints at most the first 20 violations as warnings before failing, so a badly broken table does
// not flood the log.
void TestReferenceData::tablesKeepEveryRule() {
  const std::vector<std::string> violations = velmora::generator::TableViolations(
      TableText(Table::RandomEigenvalues), TableText(Table::StandardErrors), kThreeDecimalLines);
  for (std::size_t k = 0; k < std::min<std::size_t>(violations.size(), 20); ++k)
    qWarning("%s", violations[k].c_str());
  QVERIFY(violations.empty());
}

// A row whose standard error is nullptr checks only the eigenvalue, because nullptr becomes a null
// QString, which the test takes as the mark to skip. Texts compare exactly, so the three-decimal
// "1.208" must not gain a fourth digit.
void TestReferenceData::givenLinesAreKept_data() {
  QTest::addColumn<qint64>("line");
  QTest::addColumn<QString>("eigenvalue");
  QTest::addColumn<QString>("standardError");
  const struct {
    qint64 line;
    const char* eigenvalue;
    const char* standardError;
  } rows[] = {
      {1, "1.2808", ".0074"},     {2, "1.2333", ".0062"},     {11, "1.0603", ".0017"},
      {45, "0.7332", ".0064"},    {46, "0.7835", ".0051"},    {55, "0.9423", ".0016"},
      {56, "1.5270", ".0103"},    {57, "1.4404", ".0084"},    {58, "1.3662", ".0051"},
      {100, "1.0211", ".0043"},   {101, "1.0218", ".0036"},   {155, "0.5586", ".0052"},
      {165, "0.9007", ".0015"},   {9415, "1.4567", ".0015"},  {9416, "1.4068", ".0014"},
      {10460, "1.4718", ".0015"}, {10461, "1.4191", ".0014"}, {11518, "0.0009", ".0000"},
      {11529, "0.0002", ".0000"}, {11540, "0.0001", ".0000"}, {11550, "0.6506", ".0009"},
      {10451, "3.8031", nullptr}, {3091, "1.208", nullptr},
  };
  for (const auto& row : rows) {
    QTest::newRow(qPrintable(QString("line %1").arg(row.line)))
        << row.line << QString(row.eigenvalue)
        << (row.standardError ? QString(row.standardError) : QString());
  }
}

void TestReferenceData::givenLinesAreKept() {
  QFETCH(qint64, line);
  QFETCH(QString, eigenvalue);
  QFETCH(QString, standardError);
  // Static, so each table is split once and reused for every data row.
  static const std::vector<std::string> eigenvalues = SplitTableLines(TableText(Table::RandomEigenvalues));
  static const std::vector<std::string> errors = SplitTableLines(TableText(Table::StandardErrors));
  const auto index = static_cast<std::size_t>(line - 1);
  QCOMPARE(QString::fromStdString(eigenvalues.at(index)), eigenvalue);
  if (!standardError.isNull()) QCOMPARE(QString::fromStdString(errors.at(index)), standardError);
}

void TestReferenceData::largestEigenvalueOpensTheLastBlock() {
  const std::vector<std::string> eigenvalues = SplitTableLines(TableText(Table::RandomEigenvalues));
  const auto largest = std::max_element(
      eigenvalues.begin(), eigenvalues.end(),
      [](const std::string& a, const std::string& b) { return std::stod(a) < std::stod(b); });
  // The iterator offset plus one is the table line, which must be 10451, the given line that holds
  // 3.8031.
  QCOMPARE(largest - eigenvalues.begin() + 1, 10451);
}

QTEST_APPLESS_MAIN(TestReferenceData)
#include "test_reference_data.moc"
