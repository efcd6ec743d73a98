/*
 * Checks the generator's table assembly. TableViolations checks a pair of table texts against the
 * reference rules, and AssembleTables rounds simulated eigenvalue estimates into such texts. The
 * violation tests start from the committed tables, which must pass, and then apply one edit each.
 * The assembly tests add seeded noise to the committed values for each study size of
 * ReferenceGrid. The assembled tables must then pass the check, keep every fixed line's text and
 * move no value far from its estimate.
 */
#include <QtTest>

#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/reference_tables.h"
#include "tests/support/table_text.h"
#include "tools/generator/table_assembly.h"

using namespace velmora::generator;
using namespace velmora::simulation;
using velmora::kSubjectsLevels;
using velmora::Table;
using velmora::TableEntry;
using velmora::TableLine;
using velmora::TableText;
using velmora::testing::JoinTableLines;
using velmora::testing::kThreeDecimalLines;
using velmora::testing::SplitTableLines;

// Registers the edit type with Qt's metatype system, so a lambda can be stored in a data column
// and read back with QFETCH.
Q_DECLARE_METATYPE(std::function<void(std::vector<std::string>&, std::vector<std::string>&)>)
using Edit = std::function<void(std::vector<std::string>&, std::vector<std::string>&)>;

// Turning simulated estimates into table texts, and the check of a table
// text against the rules of the reference tables.
class TestTableAssembly : public QObject {
  Q_OBJECT

 private slots:
  void violationsAreFound_data();
  void violationsAreFound();
  void assemblyKeepsGivenLinesAndRules();
  void assemblyRefusesImpossibleRules();

 private:
  static std::vector<EigenvalueEstimates> EstimatesNearTheTables(unsigned seed, double spread);
};

void TestTableAssembly::violationsAreFound_data() {
  QTest::addColumn<Edit>("edit");
  QTest::newRow("eigenvalue 2 above eigenvalue 1") << Edit([](auto& e, auto&) { std::swap(e[0], e[11]); });
  QTest::newRow("first eigenvalue rises with subjects")
      << Edit([](auto& e, auto&) { std::swap(e[0], e[1]); });
  QTest::newRow("last eigenvalue falls with subjects")
      << Edit([](auto& e, auto&) { std::swap(e[44], e[45]); });
  QTest::newRow("sum off by 0.002") << Edit([](auto& e, auto&) { e[22] = "0.9976"; });
  QTest::newRow("three-decimal line with four") << Edit([](auto& e, auto&) { e[3090] = "1.2080"; });
  QTest::newRow("four-decimal line with three") << Edit([](auto& e, auto&) {
    e[0] = "1.281";
    e[1] = "1.2333";
  });
  QTest::newRow("standard error with integer digit") << Edit([](auto&, auto& s) { s[0] = "0.0074"; });
  QTest::newRow("standard error above 0.0144") << Edit([](auto&, auto& s) { s[5] = ".0145"; });
  QTest::newRow("eigenvalue below 0.0001") << Edit([](auto& e, auto&) {
    e[11539] = "0.0000";
    e[11528] = "0.0003";
  });
  // The last line must have no line end after it, so appending CR LF to the final standard error
  // is a violation.
  QTest::newRow("line end after the last line") << Edit([](auto&, auto& s) { s.back() += "\r\n"; });
  QTest::newRow("missing line") << Edit([](auto& e, auto&) { e.pop_back(); });
  QTest::newRow("comma as decimal point") << Edit([](auto& e, auto&) { e[100] = "1,0218"; });
}

void TestTableAssembly::violationsAreFound() {
  QFETCH(Edit, edit);
  std::vector<std::string> eigenvalues = SplitTableLines(TableText(Table::RandomEigenvalues));
  std::vector<std::string> errors = SplitTableLines(TableText(Table::StandardErrors));
  // The unedited tables are checked first, so a violation found after the edit can only come from
  // the edit.
  QVERIFY(TableViolations(JoinTableLines(eigenvalues), JoinTableLines(errors), kThreeDecimalLines).empty());
  edit(eigenvalues, errors);
  QVERIFY(!TableViolations(JoinTableLines(eigenvalues), JoinTableLines(errors), kThreeDecimalLines).empty());
}

// Estimates scattered around the committed values, as a simulation would
// give them: each mean off by up to `spread`.
std::vector<EigenvalueEstimates> TestTableAssembly::EstimatesNearTheTables(unsigned seed, double spread) {
  // A seeded Mersenne Twister, so the same seed gives the same estimates on every run.
  std::mt19937 bits(seed);
  std::uniform_real_distribution<double> noise(-spread, spread);
  std::vector<EigenvalueEstimates> grid;
  for (const StudySize size : ReferenceGrid()) {
    // The column is the point's position modulo the number of subject levels, cycling 0, 1, ... as
    // grid points are added.
    const int column = static_cast<int>(grid.size() % kSubjectsLevels.size());
    EigenvalueEstimates point{size, {}, {}};
    for (int i = 1; i <= size.variables; ++i) {
      const std::int64_t line = TableLine(size.variables, i, column);
      // Each mean is the committed eigenvalue plus noise in [-spread, spread). Its standard error
      // gets a tenth of the noise, so spread 0.0004 moves it by less than 0.00004.
      point.mean.push_back(TableEntry(Table::RandomEigenvalues, line) + noise(bits));
      point.standardError.push_back(TableEntry(Table::StandardErrors, line) + noise(bits) / 10);
    }
    grid.push_back(point);
  }
  return grid;
}

void TestTableAssembly::assemblyKeepsGivenLinesAndRules() {
  const std::vector<FixedLine> eigenvalues{
      {1, "1.2808"}, {3091, "1.208"}, {10451, "3.8031"}, {11540, "0.0001"}};
  const std::vector<FixedLine> errors{{11540, ".0000"}, {9415, ".0015"}};
  const TableRules rules{eigenvalues, errors, kThreeDecimalLines};
  for (const unsigned seed : {1u, 2u, 3u}) {
    // Tiny spreads make near-ties, where rounding could break the order.
    for (const double spread : {0.00004, 0.0004}) {
      const AssembledTables tables = AssembleTables(EstimatesNearTheTables(seed, spread), rules);
      QVERIFY(TableViolations(tables.eigenvalues, tables.standardErrors, kThreeDecimalLines).empty());
      const std::vector<std::string> e = SplitTableLines(tables.eigenvalues);
      const std::vector<std::string> s = SplitTableLines(tables.standardErrors);
      for (const FixedLine& fixed : eigenvalues)
        QCOMPARE(e[static_cast<std::size_t>(fixed.line - 1)], std::string(fixed.text));
      for (const FixedLine& fixed : errors)
        QCOMPARE(s[static_cast<std::size_t>(fixed.line - 1)], std::string(fixed.text));
      // Four eigenvalue lines are fixed, and each of the 11550 lines counts as either fixed or
      // adjusted.
      QCOMPARE(tables.fixedEigenvalues.lines, 4);
      QCOMPARE(tables.adjustedEigenvalues.lines + tables.fixedEigenvalues.lines, 11550);
      // Rounding moves a value by half a unit at most, balancing the sum by
      // a little more; the three-decimal lines by up to five units.
      QVERIFY(tables.adjustedEigenvalues.largest < spread * 2 + 0.0008);
      QVERIFY(tables.adjustedStandardErrors.largest <= 0.00005 + spread / 10);
    }
  }
}

void TestTableAssembly::assemblyRefusesImpossibleRules() {
  const std::vector<EigenvalueEstimates> grid = EstimatesNearTheTables(4, 0.0001);
  const std::vector<FixedLine> rising{{1, "1.2808"}, {12, "1.3000"}};
  QVERIFY_THROWS_EXCEPTION(std::runtime_error, AssembleTables(grid, {rising, {}, kThreeDecimalLines}));
  const std::vector<FixedLine> unreadable{{1, "1,2808"}};
  // A comma is no decimal point, so this fixed text cannot be read as a number.
  QVERIFY_THROWS_EXCEPTION(std::runtime_error, AssembleTables(grid, {unreadable, {}, kThreeDecimalLines}));
  const std::vector<EigenvalueEstimates> incomplete(grid.begin(), grid.end() - 1);
  // A grid one study size short must be refused as well.
  QVERIFY_THROWS_EXCEPTION(std::runtime_error, AssembleTables(incomplete, {{}, {}, kThreeDecimalLines}));
}

QTEST_APPLESS_MAIN(TestTableAssembly)
#include "test_table_assembly.moc"
