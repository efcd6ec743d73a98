#include <QtTest>

#include <Eigen/Dense>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "analysis/criteria/hull_method.h"
#include "analysis/criteria/sequential_model_tests.h"
#include "analysis/parallel/actual_eigenvalues.h"
#include "tests/support/parallel_test_data.h"

// The retention criteria built on maximum-likelihood factor models:
// sequential chi-square tests and the Hull method, on the hull's own
// geometry, on exactly fitting structures and on data simulated with a known
// number of factors.

using namespace velmora::criteria;
using velmora::analysis::SquareMatrix;

Q_DECLARE_METATYPE(std::vector<double>)
Q_DECLARE_METATYPE(std::optional<int>)

namespace {

// The correlation matrix of `variables` variables each loading `loading` on
// factor j % factors only.
SquareMatrix StructureMatrix(int factors, int variables, double loading) {
  SquareMatrix r(variables);
  for (int i = 0; i < variables; ++i) {
    for (int j = 0; j < variables; ++j)
      r(i, j) = i == j ? 1.0 : (i % factors == j % factors ? loading * loading : 0.0);
  }
  return r;
}

SquareMatrix SimulatedMatrix(int factors, int variables, int subjects, double loading, std::uint64_t seed) {
  return velmora::analysis::CorrelationOfData(FactorData(factors, variables, subjects, loading, seed));
}

}  // namespace

class TestFactorCriteria : public QObject {
  Q_OBJECT

 private slots:
  void hullChoiceOnItsGeometry_data();
  void hullChoiceOnItsGeometry();
  void sequentialTestsFindKnownStructures_data();
  void sequentialTestsFindKnownStructures();
  void sequentialTestsStopAtTheFirstKept_data();
  void sequentialTestsStopAtTheFirstKept();
  void sequentialTestsUndecidedWhenAllRejected();
  void heywoodCasesAreNoted();
  void hullFindsKnownStructures_data();
  void hullFindsKnownStructures();
  void sharedModelsGiveTheSameAnswers();
  void refusesWhatItCannotFit_data();
  void refusesWhatItCannotFit();
};

void TestFactorCriteria::hullChoiceOnItsGeometry_data() {
  QTest::addColumn<std::vector<double>>("fit");
  QTest::addColumn<std::vector<double>>("complexity");
  QTest::addColumn<std::optional<int>>("expected");
  // Slopes 0.06, 0.0333, 0.00625, 0.00286: ratios 1.8 at 1, 5.33 at 2, 2.19 at 3.
  QTest::newRow("elbow at 2") << std::vector<double>{0.0, 0.6, 0.9, 0.95, 0.97}
                              << std::vector<double>{0, 10, 19, 27, 34} << std::optional<int>(2);
  // Solution 2 fits worse than solution 1 and is dropped: the ratio at 1
  // becomes (0.6 / 10) / (0.35 / 17) = 2.91, at 3 (0.35/17) / (0.02/7) = 7.2.
  QTest::newRow("worse fit dropped") << std::vector<double>{0.0, 0.6, 0.55, 0.95, 0.97}
                                     << std::vector<double>{0, 10, 19, 27, 34} << std::optional<int>(3);
  // Solution 1 lies below the line from 0 to 2 (0.45 < 0.5 at complexity
  // 10 of 20), so it is not on the hull and cannot be chosen.
  QTest::newRow("point below the hull") << std::vector<double>{0.0, 0.45, 1.0, 1.02, 1.03}
                                        << std::vector<double>{0, 10, 20, 30, 40} << std::optional<int>(2);
  // The CFI stops at 1: the first perfect fit, followed by another, is the elbow.
  QTest::newRow("perfect fit then a tie") << std::vector<double>{0.0, 0.5, 0.8, 1.0, 1.0}
                                          << std::vector<double>{0, 10, 19, 27, 34} << std::optional<int>(3);
  QTest::newRow("straight line: no inner point")
      << std::vector<double>{0.0, 0.25, 0.5, 0.75} << std::vector<double>{0, 1, 2, 3} << std::optional<int>();
  QTest::newRow("two points") << std::vector<double>{0.0, 0.9} << std::vector<double>{0, 5}
                              << std::optional<int>();
}

void TestFactorCriteria::hullChoiceOnItsGeometry() {
  QFETCH(std::vector<double>, fit);
  QFETCH(std::vector<double>, complexity);
  QFETCH(std::optional<int>, expected);
  QCOMPARE(HullChoice(fit, complexity), expected);
}

void TestFactorCriteria::sequentialTestsFindKnownStructures_data() {
  QTest::addColumn<int>("factors");
  QTest::addColumn<int>("variables");
  QTest::addColumn<int>("subjects");
  QTest::addColumn<double>("loading");
  QTest::addColumn<bool>("simulated");
  for (const bool simulated : {false, true}) {
    const char* kind = simulated ? "data" : "population";
    QTest::addRow("%s: 1 factor, 8 variables", kind) << 1 << 8 << 400 << 0.6 << simulated;
    QTest::addRow("%s: 2 factors, 12 variables", kind) << 2 << 12 << 600 << 0.6 << simulated;
    QTest::addRow("%s: 3 factors, 15 variables", kind) << 3 << 15 << 800 << 0.65 << simulated;
    QTest::addRow("%s: 4 factors, 20 variables", kind) << 4 << 20 << 1000 << 0.6 << simulated;
  }
}

// The model of the true number of factors fits (exactly, for the population
// matrix) and every smaller one is rejected.
void TestFactorCriteria::sequentialTestsFindKnownStructures() {
  QFETCH(int, factors);
  QFETCH(int, variables);
  QFETCH(int, subjects);
  QFETCH(double, loading);
  QFETCH(bool, simulated);
  const SquareMatrix r = simulated ? SimulatedMatrix(factors, variables, subjects, loading, 2024)
                                   : StructureMatrix(factors, variables, loading);
  const CriterionResult result = SequentialModelTests(r, static_cast<std::size_t>(subjects), 0.05);
  QCOMPARE(result.name, std::string("smt"));
  QCOMPARE(result.retain, std::optional<int>(factors));
  QVERIFY2(result.note.empty(), result.note.c_str());
  QCOMPARE(result.values.size(), static_cast<std::size_t>(factors + 1));
  if (!simulated) QVERIFY(result.values.back() > 0.999);
}

void TestFactorCriteria::sequentialTestsStopAtTheFirstKept_data() {
  QTest::addColumn<double>("alpha");
  QTest::newRow("0.05") << 0.05;
  QTest::newRow("0.01") << 0.01;
  QTest::newRow("0.5") << 0.5;
}

// Whatever alpha, every value before the last is below it and the last is
// not; a larger alpha never keeps fewer factors.
void TestFactorCriteria::sequentialTestsStopAtTheFirstKept() {
  QFETCH(double, alpha);
  const SquareMatrix r = SimulatedMatrix(2, 10, 150, 0.45, 99);
  const CriterionResult result = SequentialModelTests(r, 150, alpha);
  QVERIFY(result.retain);
  QCOMPARE(result.values.size(), static_cast<std::size_t>(*result.retain + 1));
  for (std::size_t m = 0; m + 1 < result.values.size(); ++m) QVERIFY(result.values[m] < alpha);
  QVERIFY(result.values.back() >= alpha);
  const CriterionResult stricter = SequentialModelTests(r, 150, alpha / 10);
  QVERIFY(stricter.retain && *stricter.retain <= *result.retain);
}

// Three strongly correlated variables leave only the zero-factor model with
// positive degrees of freedom; once it is rejected nothing is left to keep.
void TestFactorCriteria::sequentialTestsUndecidedWhenAllRejected() {
  const SquareMatrix r = StructureMatrix(1, 3, 0.7);
  const CriterionResult result = SequentialModelTests(r, 500, 0.05);
  QCOMPARE(result.retain, std::optional<int>());
  QCOMPARE(result.values.size(), std::size_t{1});
  QVERIFY(result.values.front() < 1e-10);
  QVERIFY2(result.note.find("rejected") != std::string::npos, result.note.c_str());
}

void TestFactorCriteria::heywoodCasesAreNoted() {
  // Variable 2 loads 0.999: its uniqueness is held at the bound.
  SquareMatrix r = StructureMatrix(1, 8, 0.6);
  for (int j = 0; j < 8; ++j) {
    if (j != 1) r(1, j) = r(j, 1) = 0.999 * 0.6;
  }
  const CriterionResult smt = SequentialModelTests(r, 500, 0.05);
  QCOMPARE(smt.retain, std::optional<int>(1));
  QVERIFY2(smt.note.find("the 1-factor fit is a Heywood case (variable 2)") != std::string::npos,
           smt.note.c_str());
  const CriterionResult hull = HullMethod(r, 500, 3);
  QVERIFY2(hull.note.find("Heywood case (variable 2)") != std::string::npos, hull.note.c_str());
}

void TestFactorCriteria::hullFindsKnownStructures_data() {
  QTest::addColumn<int>("factors");
  QTest::addColumn<int>("variables");
  QTest::addColumn<int>("subjects");
  QTest::addColumn<double>("loading");
  QTest::addColumn<int>("most");
  // Up to one factor more than the truth, as the authors bound the models
  // (parallel analysis's count plus one).
  QTest::newRow("1 factor, 8 variables, up to 2") << 1 << 8 << 300 << 0.5 << 2;
  QTest::newRow("2 factors, 12 variables, up to 3") << 2 << 12 << 500 << 0.6 << 3;
  QTest::newRow("2 factors, 10 variables, up to 3") << 2 << 10 << 150 << 0.45 << 3;
  QTest::newRow("3 factors, 15 variables, up to 4") << 3 << 15 << 600 << 0.6 << 4;
  QTest::newRow("4 factors, 20 variables, up to 5") << 4 << 20 << 800 << 0.55 << 5;
  QTest::newRow("5 factors, 25 variables, up to 6") << 5 << 25 << 1000 << 0.6 << 6;
  QTest::newRow("6 factors, 24 variables, up to 7") << 6 << 24 << 600 << 0.5 << 7;
}

void TestFactorCriteria::hullFindsKnownStructures() {
  QFETCH(int, factors);
  QFETCH(int, variables);
  QFETCH(int, subjects);
  QFETCH(double, loading);
  QFETCH(int, most);
  const SquareMatrix r = SimulatedMatrix(factors, variables, subjects, loading, 77);
  const CriterionResult result = HullMethod(r, static_cast<std::size_t>(subjects), most);
  QCOMPARE(result.name, std::string("hull"));
  QCOMPARE(result.retain, std::optional<int>(factors));
  QCOMPARE(result.values.size(), static_cast<std::size_t>(most + 1));
  QCOMPARE(result.values.front(), 0.0);  // the null model's CFI
  for (const double cfi : result.values) QVERIFY(cfi >= 0.0 && cfi <= 1.0);
}

// Criteria on shared models, fitted once, answer as each on its own fits.
void TestFactorCriteria::sharedModelsGiveTheSameAnswers() {
  const SquareMatrix r = SimulatedMatrix(3, 15, 400, 0.55, 5);
  const LikelihoodModels shared(r, 400);
  const CriterionResult hullFirst = HullMethod(shared, 5);
  const CriterionResult smt = SequentialModelTests(shared, 0.05);
  const CriterionResult hull = HullMethod(shared, 4);
  const CriterionResult ownSmt = SequentialModelTests(r, 400, 0.05);
  const CriterionResult ownHull = HullMethod(r, 400, 4);
  QCOMPARE(smt.values, ownSmt.values);
  QCOMPARE(smt.retain, ownSmt.retain);
  QCOMPARE(hull.values, ownHull.values);
  QCOMPARE(hull.retain, ownHull.retain);
  QCOMPARE(hullFirst.values.size(), std::size_t{6});
  QCOMPARE(hull.values.size(), std::size_t{5});
}

void TestFactorCriteria::refusesWhatItCannotFit_data() {
  QTest::addColumn<int>("variables");
  QTest::addColumn<int>("subjects");
  QTest::addColumn<double>("alpha");
  QTest::newRow("2 variables") << 2 << 100 << 0.05;
  QTest::newRow("no more subjects than variables") << 6 << 6 << 0.05;
  QTest::newRow("alpha 0") << 6 << 100 << 0.0;
  QTest::newRow("alpha 1") << 6 << 100 << 1.0;
}

void TestFactorCriteria::refusesWhatItCannotFit() {
  QFETCH(int, variables);
  QFETCH(int, subjects);
  QFETCH(double, alpha);
  const SquareMatrix r = StructureMatrix(1, variables, 0.5);
  QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                           SequentialModelTests(r, static_cast<std::size_t>(subjects), alpha));
  if (alpha > 0.0 && alpha < 1.0) {
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, HullMethod(r, static_cast<std::size_t>(subjects), 3));
  }
}

QTEST_GUILESS_MAIN(TestFactorCriteria)
#include "test_factor_criteria.moc"
