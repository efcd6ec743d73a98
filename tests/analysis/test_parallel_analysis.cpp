/*
 * Checks the numerical core of parallel analysis: correlating data tables, eigenvalues of full and
 * SMC-reduced matrices, simulated random eigenvalues, percentile ranks, retained counts, table
 * values and linear dependences. The checks use closed forms, a second computation, the reference
 * tables and the normal distribution. The helpers in the anonymous namespace build small matrices,
 * compare vectors within a tolerance or bit for bit, recompute correlations by the raw-sum
 * formula, and run a two-sample Kolmogorov-Smirnov test on largest eigenvalues. Every random
 * source is seeded explicitly, so each run of a slot repeats the same draws. Slots with a `_data`
 * partner run once per row that the partner adds.
 */
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <random>

#include "analysis/base/input_error.h"
#include "analysis/base/linear_dependence.h"
#include "analysis/base/numbers.h"
#include "analysis/parallel/actual_eigenvalues.h"
#include "analysis/parallel/percentile.h"
#include "analysis/parallel/random_eigenvalues.h"
#include "analysis/parallel/retention.h"
#include "analysis/parallel/smc_reduction.h"
#include "analysis/parallel/table_values.h"
#include "analysis/simulation/chi_square.h"
#include "analysis/simulation/replicator.h"
#include "analysis/simulation/symmetric_eigenvalues.h"
#include "analysis/simulation/wishart_replicator.h"
#include "tests/support/parallel_test_data.h"

// The computations behind velmora-cli simulate and compare, checked against
// closed forms, a second way of computing, the reference tables and the
// normal distribution.

using namespace velmora::analysis;

namespace {

// Builds a matrix from a flat list in the order of its value storage. The list must hold size *
// size numbers, given row after row as at the call sites.
SquareMatrix MatrixOf(int size, std::initializer_list<double> rowByRow) {
  SquareMatrix m(size);
  std::copy(rowByRow.begin(), rowByRow.end(), m.values.begin());
  return m;
}

// The equicorrelation matrix: ones on the diagonal, r everywhere else.
SquareMatrix Equicorrelation(int size, double r) {
  SquareMatrix m(size);
  for (int i = 0; i < size; ++i) {
    for (int j = 0; j < size; ++j) m(i, j) = i == j ? 1.0 : r;
  }
  return m;
}

// Compares sizes first, so a length mismatch is reported before any element. Each position is then
// checked against an absolute tolerance. The message gives the 1-based position and 17 significant
// digits, enough to tell apart two doubles that print alike at default precision.
void CompareValues(const std::vector<double>& actual, const std::vector<double>& expected, double tolerance) {
  QCOMPARE(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) {
    QVERIFY2(std::abs(actual[i] - expected[i]) <= tolerance,
             qPrintable(QString("position %1: %2, expected %3")
                            .arg(i + 1)
                            .arg(actual[i], 0, 'g', 17)
                            .arg(expected[i], 0, 'g', 17)));
  }
}

// Pearson's r of two columns by the textbook formula with sums of raw
// products: a second way to the correlation.
double TextbookCorrelation(const DataTable& data, int a, int b) {
  // Accumulates the five raw sums in one pass, with no centring.
  double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
  const double n = data.rows;
  for (int r = 0; r < data.rows; ++r) {
    const double x = data.at(r, a);
    const double y = data.at(r, b);
    sa += x;
    sb += y;
    saa += x * x;
    sbb += y * y;
    sab += x * y;
  }
  // In (n Sxy - Sx Sy) / sqrt((n Sxx - Sx^2)(n Syy - Sy^2)) the factors of n cancel between
  // numerator and denominator. Its rounding differs from a centred computation, so agreement to
  // 1e-12 is a real second check.
  return (n * sab - sa * sb) / std::sqrt((n * saa - sa * sa) * (n * sbb - sb * sb));
}

// Compares the raw bytes, which is stricter than ==: 0.0 and -0.0 differ here. Used to prove that
// two runs took exactly the same arithmetic path.
bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

// The largest eigenvalue of `count` random correlation matrices drawn by
// one method from one stream.
template <typename Replicator>
std::vector<double> LargestEigenvalues(StudySize size, int count, std::uint64_t seed) {
  // The generator is created once per call, and the replicator and solver are reused across draws.
  // The count draws therefore come from one consecutive stream fixed by the seed.
  velmora::simulation::MersenneTwister64 bits(seed);
  velmora::simulation::NormalGenerator normal(bits);
  Replicator replicator(size);
  Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> solver(size.variables);
  std::vector<double> largest;
  for (int r = 0; r < count; ++r) {
    solver.compute(replicator.Correlation(normal), Eigen::EigenvaluesOnly);
    // SelfAdjointEigenSolver returns eigenvalues in ascending order, so the last index holds the
    // largest.
    largest.push_back(solver.eigenvalues()[size.variables - 1]);
  }
  return largest;
}

// The two-sample Kolmogorov-Smirnov statistic: the largest distance between
// the two empirical distribution functions.
double KolmogorovSmirnov(std::vector<double> a, std::vector<double> b) {
  // The arguments are taken by value, so sorting leaves the callers' vectors alone.
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  double largest = 0.0;
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size()) {
    // Steps to the next smallest distinct value and consumes every copy of it in both samples.
    // Each empirical function is then read just after its jump, and ties never open a false gap.
    const double x = std::min(a[i], b[j]);
    while (i < a.size() && a[i] == x) ++i;
    while (j < b.size() && b[j] == x) ++j;
    // Example: a = {1, 2}, b = {2, 3}. At x = 1 the values are i = 1, j = 0, distance 0.5. At x =
    // 2 they are i = 2, j = 1, distance 0.5 again. Stopping once one sample runs out loses
    // nothing, because that side's function is already 1 and the other only climbs toward it.
    largest = std::max(largest, std::abs(double(i) / double(a.size()) - double(j) / double(b.size())));
  }
  return largest;
}

}  // namespace

class TestParallelAnalysis : public QObject {
  Q_OBJECT

 private slots:
  void closedFormEigenvalues_data();
  void closedFormEigenvalues();
  void smcReductionInClosedForm_data();
  void smcReductionInClosedForm();
  void singularMatrixFallsBackToLargestCorrelation();
  void correlationOfData();
  void correlationAtAnyScale_data();
  void correlationAtAnyScale();
  void refusesDataItCannotCorrelate_data();
  void refusesDataItCannotCorrelate();
  void rankDeficientDataHaveZeroTrailingComponents();
  void refusesUnusableCorrelationMatrices_data();
  void refusesUnusableCorrelationMatrices();
  void readsNumberLists();
  void percentileRanks_data();
  void percentileRanks();
  void nearestRankPercentileOfKnownValues();
  void percentileOfNormalVariatesNearTheQuantile();
  void simulatedPercentileNearMeanPlusNormalQuantile();
  void simulatedMeansAgreeWithTheTables_data();
  void simulatedMeansAgreeWithTheTables();
  void chiSquareMoments_data();
  void chiSquareMoments();
  void methodsAgreeInDistribution_data();
  void methodsAgreeInDistribution();
  void bothKindsComeFromTheSameDataSets();
  void tridiagonalIterationAgreesWithEigen_data();
  void tridiagonalIterationAgreesWithEigen();
  void resultsDoNotDependOnThreads_data();
  void resultsDoNotDependOnThreads();
  void rankDeficientSimulation();
  void reportsProgressUpToTheEnd();
  void retainedCounts_data();
  void retainedCounts();
  void namesLinearlyDependentColumns_data();
  void namesLinearlyDependentColumns();
  void reducesASingularMatrixByLimitingSmcs();
  void threeStrongFactorsAreFound_data();
  void threeStrongFactorsAreFound();
};

// Matrices are given row by row, and expected eigenvalues are listed largest first.
void TestParallelAnalysis::closedFormEigenvalues_data() {
  QTest::addColumn<int>("size");
  QTest::addColumn<QList<double>>("matrix");
  QTest::addColumn<QList<double>>("expected");
  // [[1, r], [r, 1]]: 1 + r and 1 - r.
  QTest::newRow("2x2 r=0.6") << 2 << QList<double>{1, 0.6, 0.6, 1} << QList<double>{1.6, 0.4};
  // With a negative r the order still goes by value: 1 - r = 1.25 comes before 1 + r = 0.75.
  QTest::newRow("2x2 r=-0.25") << 2 << QList<double>{1, -0.25, -0.25, 1} << QList<double>{1.25, 0.75};
  // Equicorrelation of 3: 1 + 2r once, 1 - r twice.
  QTest::newRow("3x3 equicorrelation 0.3")
      << 3 << QList<double>{1, .3, .3, .3, 1, .3, .3, .3, 1} << QList<double>{1.6, 0.7, 0.7};
  // One correlated pair and an independent variable: 1 + r, 1, 1 - r.
  QTest::newRow("3x3 pair 0.5") << 3 << QList<double>{1, .5, 0, .5, 1, 0, 0, 0, 1}
                                << QList<double>{1.5, 1, 0.5};
}

void TestParallelAnalysis::closedFormEigenvalues() {
  QFETCH(int, size);
  QFETCH(QList<double>, matrix);
  QFETCH(QList<double>, expected);
  SquareMatrix m(size);
  std::copy(matrix.begin(), matrix.end(), m.values.begin());
  // A tolerance of 1e-14 at magnitudes near 1 allows only a few units of rounding, so the
  // components path must be essentially exact on these small matrices.
  CompareValues(EigenvaluesForKind(m, EigenKind::Components, 1000).values, {expected.begin(), expected.end()},
                1e-14);
}

void TestParallelAnalysis::smcReductionInClosedForm_data() {
  QTest::addColumn<int>("size");
  QTest::addColumn<double>("r");
  QTest::newRow("2 variables, r = 0.6") << 2 << 0.6;
  QTest::newRow("3 variables, r = 0.3") << 3 << 0.3;
  QTest::newRow("6 variables, r = 0.45") << 6 << 0.45;
}

void TestParallelAnalysis::smcReductionInClosedForm() {
  QFETCH(int, size);
  QFETCH(double, r);
  // For the equicorrelation matrix of p variables
  // (R^-1)_ii = (1 + (p - 2) r) / ((1 - r)(1 + (p - 1) r)); every SMC is the
  // same, so the reduced eigenvalues are those of R lowered by 1 - SMC.
  const double p = size;
  // Example: p = 2, r = 0.6 gives (1 + 0) / (0.4 * 1.6) = 1.5625, so smc = 1 - 0.64 = 0.36 = r^2,
  // the case checked at the end.
  const double inverseDiagonal = (1 + (p - 2) * r) / ((1 - r) * (1 + (p - 1) * r));
  // The SMC of variable i is 1 - 1 / (R^-1)_ii. The equicorrelation matrix is invertible for these
  // r, so no fallback is expected.
  const double smc = 1 - 1 / inverseDiagonal;
  const ReducedMatrix reduced = ReduceWithSmc(Equicorrelation(size, r));
  QVERIFY(!reduced.singularFallback);
  for (int i = 0; i < size; ++i) QVERIFY(std::abs(reduced.matrix(i, i) - smc) < 1e-14);
  // The reduced matrix is R - (1 - smc) I, so every eigenvalue of R drops by the same amount.
  // Example p = 3, r = 0.3: smc = 0.1385, so the expected values are 1.6 - 0.8615 = 0.7385 and
  // twice 0.7 - 0.8615 = -0.1615. Reduced matrices can therefore have negative eigenvalues.
  std::vector<double> expected(static_cast<std::size_t>(size), 1 - r - (1 - smc));
  expected[0] = 1 + (p - 1) * r - (1 - smc);
  // The Factors kind must give the eigenvalues of this SMC-reduced matrix, not of R itself.
  CompareValues(EigenvaluesForKind(Equicorrelation(size, r), EigenKind::Factors, 1000).values, expected,
                1e-13);
  if (size == 2) QVERIFY(std::abs(smc - r * r) < 1e-15);  // two variables: SMC = r^2
}

void TestParallelAnalysis::singularMatrixFallsBackToLargestCorrelation() {
  // The third variable is the sum of the first two (standardised): each of
  // the three is predicted exactly by the other two, so every limiting SMC is 1.
  const double s = 1 / std::sqrt(2.0);
  // Row by row: x and y uncorrelated, each correlating 1/sqrt(2) with z, so the matrix has no
  // inverse.
  const SquareMatrix singular = MatrixOf(3, {1, 0, s, 0, 1, s, s, s, 1});
  const ReducedMatrix reduced = ReduceWithSmc(singular);
  // The singular matrix gets limiting SMCs rather than the fallback. The flag stays false, and the
  // diagonal becomes 1.
  QVERIFY(!reduced.singularFallback);
  for (int i = 0; i < 3; ++i) QVERIFY(std::abs(reduced.matrix(i, i) - 1) < 1e-12);
  // Reduction touches only the diagonal: off-diagonal entries must come back exactly unchanged.
  QCOMPARE(reduced.matrix(0, 2), s);
  QCOMPARE(reduced.matrix(2, 0), s);
  // Known singular (no more subjects than variables): the fallback even for
  // a matrix that has an inverse.
  const ReducedMatrix forced = ReduceWithSmc(Equicorrelation(3, 0.3), true);
  QVERIFY(forced.singularFallback);
  QCOMPARE(forced.matrix(1, 1), 0.3);
}

void TestParallelAnalysis::correlationOfData() {
  // u and v are centred, orthogonal and of equal length, so x = u and
  // y = 0.6 u + 0.8 v correlate 0.6 exactly; z = v is uncorrelated with x.
  DataTable data;
  data.names = {"x", "y", "z"};
  const double u[] = {1, -1, 1, -1};
  const double v[] = {1, 1, -1, -1};
  // Column x is u shifted by 10, which must not change any correlation. Var(y) = 0.36 + 0.64 = 1
  // times that of u, so corr(x, y) = 0.6 and corr(y, z) = 0.8.
  for (int r = 0; r < 4; ++r)
    data.values.insert(data.values.end(), {u[r] + 10, 0.6 * u[r] + 0.8 * v[r], v[r]});
  data.rows = 4;
  const SquareMatrix correlation = CorrelationOfData(data);
  QVERIFY(std::abs(correlation(0, 1) - 0.6) < 1e-15);
  QVERIFY(std::abs(correlation(1, 2) - 0.8) < 1e-15);
  QCOMPARE(correlation(0, 2), 0.0);
  // Eigenvalues of [[1, .6, 0], [.6, 1, .8], [0, .8, 1]]: 1 and 1 +- sqrt(.6^2 + .8^2).
  CompareValues(EigenvaluesForKind(correlation, EigenKind::Components, 4).values, {2, 1, 0}, 1e-14);

  // A larger data set against the textbook formula.
  const DataTable factorData = FactorData(2, 6, 50, 0.6, 7);
  const SquareMatrix larger = CorrelationOfData(factorData);
  for (int a = 0; a < 6; ++a) {
    // The diagonal must be exactly 1 and the matrix exactly symmetric, not merely close.
    QCOMPARE(larger(a, a), 1.0);
    for (int b = 0; b < a; ++b) {
      QVERIFY(std::abs(larger(a, b) - TextbookCorrelation(factorData, a, b)) < 1e-12);
      QCOMPARE(larger(a, b), larger(b, a));
    }
  }
}

void TestParallelAnalysis::correlationAtAnyScale_data() {
  QTest::addColumn<QList<double>>("scales");  // of the columns, in turn
  // Squaring 1e200 overflows a double and squaring 1e-300 underflows to zero. The larger scales
  // and the subnormal 1e-310 therefore fail any computation that squares raw values.
  const double largest = std::numeric_limits<double>::max();
  for (const double scale : {1e-300, 1e-150, 1e-85, 1e-10, 1.0, 1e10, 1e85, 1e150, 1e200, 1e300}) {
    QTest::addRow("%g", scale) << QList<double>{scale};
  }
  // Column x takes the values 9 and 11 times the scale, so largest / 11 puts its biggest entry
  // right at the largest finite double.
  QTest::newRow("near the largest double") << QList<double>{largest / 11};
  QTest::newRow("subnormal") << QList<double>{1e-310};
  QTest::newRow("negative") << QList<double>{-1e120};
  QTest::newRow("mixed") << QList<double>{1e-85, 1.0, 1e200};
  QTest::newRow("mixed at the ends") << QList<double>{largest / 11, 1e-300, -1e150};
}

void TestParallelAnalysis::correlationAtAnyScale() {
  // A column's scale must not change the correlations. Closed form: u, v and
  // w are centred, orthogonal and of equal length, so x = u + 10,
  // y = 0.1 u + sqrt(0.99) v and z = w correlate 0.1 (x, y) and 0 otherwise:
  // eigenvalues 1.1, 1 and 0.9.
  QFETCH(QList<double>, scales);
  // Cycles through the list by column. A single scale applies to every column, and the three-scale
  // rows give each column its own.
  const auto scale = [&](int column) { return scales[column % scales.size()]; };
  const double u[] = {1, -1, 1, -1};
  const double v[] = {1, 1, -1, -1};
  const double w[] = {1, -1, -1, 1};
  DataTable data;
  data.names = {"x", "y", "z"};
  for (int r = 0; r < 4; ++r) {
    data.values.insert(
        data.values.end(),
        {(u[r] + 10) * scale(0), (0.1 * u[r] + std::sqrt(0.99) * v[r]) * scale(1), w[r] * scale(2)});
  }
  data.rows = 4;
  // The expected correlation matrix is [[1, .1, 0], [.1, 1, 0], [0, 0, 1]], with eigenvalues 1 +-
  // 0.1 and 1. Var(y) is 0.01 + 0.99 = 1 times that of u.
  CompareValues(EigenvaluesForKind(CorrelationOfData(data), EigenKind::Components, 4).values, {1.1, 1.0, 0.9},
                1e-10);

  // A larger data set against the same data unscaled.
  const DataTable unscaled = FactorData(2, 6, 200, 0.6, 5);
  DataTable scaled = unscaled;
  // Value i lies in column i % 6 because each row holds 6 values.
  for (std::size_t i = 0; i < scaled.values.size(); ++i) scaled.values[i] *= scale(static_cast<int>(i % 6));
  for (const EigenKind kind : {EigenKind::Components, EigenKind::Factors}) {
    // Eigenvalues are compared rather than entries. A negative scale flips the sign of that
    // column's correlations, which leaves the eigenvalues unchanged.
    CompareValues(EigenvaluesForKind(CorrelationOfData(scaled), kind, 200).values,
                  EigenvaluesForKind(CorrelationOfData(unscaled), kind, 200).values, 1e-10);
  }
}

void TestParallelAnalysis::refusesDataItCannotCorrelate_data() {
  QTest::addColumn<QList<double>>("secondColumn");
  QTest::addColumn<QString>("message");
  const double inf = std::numeric_limits<double>::infinity();
  // The mean of three 0.1s is not 0.1 in doubles: the column must still be
  // seen as constant, not correlated through rounding noise.
  QTest::newRow("constant 0.1")
      << QList<double>{0.1, 0.1, 0.1}
      << "variable 2 ('b') has no variance: it has the same value for every subject";
  // Adding three values of 1.7e308 overflows to infinity. The column must still be reported as
  // having no variance, not as non-finite.
  QTest::newRow("constant near the largest double")
      << QList<double>{1.7e308, 1.7e308, 1.7e308} << "variable 2 ('b') has no variance";
  QTest::newRow("infinity") << QList<double>{1.0, -inf, 2.0}
                            << "the value of subject 2 in variable 2 ('b') is not a finite number";
  QTest::newRow("NaN") << QList<double>{1.0, 2.0, std::nan("")}
                       << "the value of subject 3 in variable 2 ('b') is not a finite number";
}

void TestParallelAnalysis::refusesDataItCannotCorrelate() {
  QFETCH(QList<double>, secondColumn);
  QFETCH(QString, message);
  DataTable data;
  data.names = {"a", "b"};
  // The first column holds 0, 1 and 4, which are finite and varied, so only the second column can
  // trigger the refusal. Subjects and variables in the messages count from 1.
  for (int r = 0; r < 3; ++r) data.values.insert(data.values.end(), {double(r * r), secondColumn[r]});
  data.rows = 3;
  try {
    // Reaching QFAIL means the data were accepted. Otherwise the message is checked by substring,
    // with the full text shown on failure.
    CorrelationOfData(data);
    QFAIL("accepted");
  } catch (const InputError& error) {
    QVERIFY2(QString(error.what()).contains(message), error.what());
  }
}

void TestParallelAnalysis::rankDeficientDataHaveZeroTrailingComponents() {
  // Centred data from 4 subjects span at most 3 dimensions, so at most 3 components can be
  // nonzero.
  const DataTable data = FactorData(1, 6, 4, 0.5, 3);  // 4 subjects: rank 3 at most
  const std::vector<double> values =
      EigenvaluesForKind(CorrelationOfData(data), EigenKind::Components, 4).values;
  QCOMPARE(values.size(), std::size_t{6});
  QVERIFY(values[2] > 0.01);
  // The trailing values must be exactly 0.0, and together with the rest they must still sum to the
  // trace 6.
  for (std::size_t p = 3; p < 6; ++p) QCOMPARE(values[p], 0.0);
  QVERIFY(std::abs(std::accumulate(values.begin(), values.end(), 0.0) - 6) < 1e-12);
  const ActualEigenvalues factors = EigenvaluesForKind(CorrelationOfData(data), EigenKind::Factors, 4);
  // Subjects (4) do not exceed variables (6), so the Factors kind uses the singular fallback, as
  // in the forced case above.
  QVERIFY(factors.singularFallback);
}

void TestParallelAnalysis::refusesUnusableCorrelationMatrices_data() {
  QTest::addColumn<int>("size");
  QTest::addColumn<QList<double>>("matrix");
  QTest::addColumn<QString>("message");
  QTest::newRow("one variable") << 1 << QList<double>{1} << "at least 2 variables";
  QTest::newRow("singular") << 2 << QList<double>{1, 1, 1, 1} << "singular";
  // No three variables can correlate .9, .9 and -.9 at once, so one eigenvalue is negative.
  QTest::newRow("not positive definite")
      << 3 << QList<double>{1, .9, .9, .9, 1, -.9, .9, -.9, 1} << "not positive definite";
  QTest::newRow("not symmetric") << 2 << QList<double>{1, .5, .4, 1} << "not symmetric: entry (2, 1)";
  // Positions in the messages count from 1, and values print with four decimals.
  QTest::newRow("diagonal") << 2 << QList<double>{1, .5, .5, 2} << "diagonal entry (2, 2) is 2.0000, not 1";
  QTest::newRow("beyond one") << 2 << QList<double>{1, 1.5, 1.5, 1} << "entry (2, 1) is 1.5000, beyond -1..1";
}

void TestParallelAnalysis::refusesUnusableCorrelationMatrices() {
  QFETCH(int, size);
  QFETCH(QList<double>, matrix);
  QFETCH(QString, message);
  SquareMatrix m(size);
  std::copy(matrix.begin(), matrix.end(), m.values.begin());
  try {
    CheckCorrelationMatrix(m);
    QFAIL("accepted");
  } catch (const InputError& error) {
    QVERIFY2(QString(error.what()).contains(message), error.what());
  }
}

void TestParallelAnalysis::readsNumberLists() {
  // Blanks around each number are allowed.
  QCOMPARE(ParseNumberList(" 3.2, 1.9 ,1.1"), (std::vector<double>{3.2, 1.9, 1.1}));
  // Refused inputs: an empty field, a separator other than a comma, a non-finite value and an
  // empty string.
  for (const char* bad : {"3.2,,1.1", "3.2;1.9", "inf,1", ""}) {
    QVERIFY_THROWS_EXCEPTION(InputError, ParseNumberList(bad));
  }
}

void TestParallelAnalysis::percentileRanks_data() {
  QTest::addColumn<int>("percentile");
  QTest::addColumn<int>("count");
  QTest::addColumn<int>("rank");
  // The percentile is given in hundredths of a percent, so 9500 is the 95th. The rank is the
  // ceiling of percentile * count / 10000: 9500 * 21 / 10000 = 19.95 gives 20, and 5000 * 7 /
  // 10000 = 3.5 gives 4.
  QTest::newRow("95th of 1000") << 9500 << 1000 << 950;
  QTest::newRow("95th of 20") << 9500 << 20 << 19;
  QTest::newRow("95th of 21") << 9500 << 21 << 20;  // 19.95 rounds up
  QTest::newRow("99.5th of 1000") << 9950 << 1000 << 995;
  QTest::newRow("50th of 7") << 5000 << 7 << 4;
  // 1 * 10 / 10000 = 0.001, and it still rounds up to the first rank. The next row, 9.999, gives
  // 10.
  QTest::newRow("0.01th of 10") << 1 << 10 << 1;
  QTest::newRow("99.99th of 10") << 9999 << 10 << 10;
  // 9500 * 1000000 exceeds the range of a 32-bit int, and the rank must still come out as 950000.
  QTest::newRow("95th of 1000000") << 9500 << 1000000 << 950000;
}

void TestParallelAnalysis::percentileRanks() {
  QFETCH(int, percentile);
  QFETCH(int, count);
  QFETCH(int, rank);
  QCOMPARE(PercentileRank(percentile, count), rank);
}

void TestParallelAnalysis::nearestRankPercentileOfKnownValues() {
  std::vector<double> values(1000);
  // The values are 1 to 1000, shuffled, so the percentile has to order them itself. The
  // nearest-rank value of the 95th percentile is then the 950th smallest, 950.
  std::iota(values.begin(), values.end(), 1.0);
  std::shuffle(values.begin(), values.end(), std::mt19937_64(5));
  QCOMPARE(NearestRankPercentile(values, 9500), 950.0);
  QCOMPARE(NearestRankPercentile(values, 9990), 999.0);
  QCOMPARE(NearestRankPercentile(values, 10), 1.0);
}

void TestParallelAnalysis::percentileOfNormalVariatesNearTheQuantile() {
  // The 95th percentile of the standard normal is 1.6448536; the nearest-rank
  // estimate from 400,000 variates has a standard error of about 0.0033.
  velmora::simulation::MersenneTwister64 bits(11ULL);
  velmora::simulation::NormalGenerator normal(bits);
  std::vector<double> values(400000);
  normal.Fill(values);
  // The bound 0.012 is about 3.6 of the stated standard errors.
  QVERIFY(std::abs(NearestRankPercentile(values, 9500) - 1.6448536) < 0.012);
  // The 50th percentile (5000) of the standard normal is 0.
  QVERIFY(std::abs(NearestRankPercentile(values, 5000)) < 0.008);
}

void TestParallelAnalysis::simulatedPercentileNearMeanPlusNormalQuantile() {
  // At 1,000 subjects the middle eigenvalues of 6 variables are close to
  // normally distributed: with R = 20,000 the 95th percentile lies near
  // mean + 1.645 SD (SD = SE sqrt(R)). Sampling moves it about 0.015 SD and
  // the slight skew of the eigenvalues about 0.06 SD; a wrong rule (the 90th
  // percentile, or the mean) would move it by 0.36 SD or more.
  RandomSettings settings;
  settings.seed = 99;
  settings.replications = 20000;
  settings.threads = 2;
  // With 6 variables the middle positions 3 and 4 (indices 2 and 3) are checked.
  const RandomEigenvalues random = SimulateRandomEigenvalues(settings, {6, 1000});
  for (const std::size_t p : {2u, 3u}) {
    // The standard error is SD / sqrt(R), so multiplying by sqrt(20000) recovers the SD of one
    // eigenvalue.
    const double sd = random.standardError[p] * std::sqrt(20000.0);
    const double normalApproximation = random.mean[p] + 1.6448536 * sd;
    QVERIFY2(std::abs(random.percentile[p] - normalApproximation) < 0.1 * sd,
             qPrintable(QString("position %1: %2 against %3 (SD %4)")
                            .arg(p + 1)
                            .arg(random.percentile[p])
                            .arg(normalApproximation)
                            .arg(sd)));
  }
}

void TestParallelAnalysis::simulatedMeansAgreeWithTheTables_data() {
  QTest::addColumn<int>("variables");
  QTest::addColumn<int>("subjects");
  QTest::newRow("20 x 200") << 20 << 200;
  QTest::newRow("45 x 1000") << 45 << 1000;
}

void TestParallelAnalysis::simulatedMeansAgreeWithTheTables() {
  QFETCH(int, variables);
  QFETCH(int, subjects);
  RandomSettings settings;
  settings.seed = 4242;
  settings.replications = 600;
  settings.threads = 2;
  const RandomEigenvalues random = SimulateRandomEigenvalues(settings, {variables, subjects});
  // Both sizes are grid points of the tables, so the table lists a mean for every position.
  const TableValues table = InterpolatedTableValues(variables, subjects);
  QCOMPARE(table.mean.size(), static_cast<std::size_t>(variables));  // a grid point lists every position
  for (std::size_t p = 0; p < table.mean.size(); ++p) {
    // The two standard errors are combined as sqrt(a^2 + b^2). A mean more than 4 combined errors
    // away fails.
    const double combined = std::hypot(table.standardError[p], random.standardError[p]);
    QVERIFY2(std::abs(random.mean[p] - table.mean[p]) <= 4 * combined,
             qPrintable(QString("position %1: simulated %2, table %3")
                            .arg(p + 1)
                            .arg(random.mean[p])
                            .arg(table.mean[p])));
  }
}

void TestParallelAnalysis::chiSquareMoments_data() {
  QTest::addColumn<int>("degrees");
  QTest::newRow("1 (a squared normal)") << 1;
  QTest::newRow("2") << 2;
  QTest::newRow("7") << 7;
  QTest::newRow("999,999 (a million subjects)") << 999999;
}

void TestParallelAnalysis::chiSquareMoments() {
  // Mean k and variance 2k; with 200,000 variates each lies within 4
  // standard errors of its estimate (false alarm about 1e-4 per check).
  QFETCH(int, degrees);
  // Each row gets its own seed, derived from the degrees of freedom.
  velmora::simulation::MersenneTwister64 bits(std::uint64_t(degrees) + 17);
  velmora::simulation::NormalGenerator normal(bits);
  const int count = 200000;
  double sum = 0.0;
  double squares = 0.0;
  for (int i = 0; i < count; ++i) {
    // Subtracting the known mean keeps the sums small. Raw squares near 1e12 at 999,999 degrees
    // would lose the variance to cancellation in squares / count - mean^2.
    const double x = velmora::simulation::ChiSquare(normal, degrees) - degrees;
    // A chi-square variate is positive, so the centred value must exceed -k.
    QVERIFY(x > -degrees);
    sum += x;
    squares += x * x;
  }
  const double k = degrees;
  const double mean = sum / count;
  const double variance = squares / count - mean * mean;
  // The standard error of the mean is sqrt(2k / n). For k = 7 that is sqrt(14 / 200000) = 0.0084,
  // so the bound is 0.033.
  QVERIFY2(std::abs(mean) < 4 * std::sqrt(2 * k / count), qPrintable(QString("mean off by %1").arg(mean)));
  // The sample variance has variance about (mu4 - sigma^4) / n, for a
  // chi-square (8k^2 + 48k) / n; again 4 of its standard errors.
  QVERIFY2(std::abs(variance - 2 * k) < 4 * std::sqrt((8 * k * k + 48 * k) / count),
           qPrintable(QString("variance %1, expected %2").arg(variance).arg(2 * k)));
}

void TestParallelAnalysis::methodsAgreeInDistribution_data() {
  QTest::addColumn<int>("variables");
  QTest::addColumn<int>("subjects");
  QTest::newRow("10 x 200") << 10 << 200;
  QTest::newRow("30 x 31 (N close to V)") << 30 << 31;
  QTest::newRow("12 x 8 (N below V: singular)") << 12 << 8;
  QTest::newRow("4 x 3 (fewest subjects)") << 4 << 3;
}

void TestParallelAnalysis::methodsAgreeInDistribution() {
  // The drawn cross-products and the drawn data give the same distribution.
  // Fixed seeds make the test deterministic; with these checks a correct
  // engine would fail for about one seed choice in 140 (0.7%: KS at 0.1% per
  // size, each mean at 4 combined standard errors, 6e-5 for each of the 49
  // positions that are not 0 by rank).
  QFETCH(int, variables);
  QFETCH(int, subjects);
  // Row sizes cover ample subjects, N just above V, N below V and the fewest subjects.
  const StudySize size{variables, subjects};
  RandomSettings settings;
  settings.seed = 606;
  settings.replications = 2000;
  settings.threads = 2;
  // The first run uses the default method of RandomSettings. The second switches to drawn data
  // with the same seed and replications.
  const RandomEigenvalues wishart = SimulateRandomEigenvalues(settings, size);
  settings.method = ReferenceMethod::Data;
  const RandomEigenvalues data = SimulateRandomEigenvalues(settings, size);
  for (std::size_t p = 0; p < wishart.mean.size(); ++p) {
    const double combined = std::hypot(wishart.standardError[p], data.standardError[p]);
    QVERIFY2(std::abs(wishart.mean[p] - data.mean[p]) <= 4 * combined,
             qPrintable(QString("position %1: %2 against %3 (SE %4)")
                            .arg(p + 1)
                            .arg(wishart.mean[p])
                            .arg(data.mean[p])
                            .arg(combined)));
  }
  // Two-sample Kolmogorov-Smirnov on the largest eigenvalue, 3,000 draws
  // each: critical distance 1.949 sqrt(2 / 3000) at the 0.1% level.
  const int count = 3000;
  // Different seeds (71, 72) make the two samples independent, as the two-sample test assumes.
  const double distance =
      KolmogorovSmirnov(LargestEigenvalues<velmora::simulation::WishartReplicator>(size, count, 71),
                        LargestEigenvalues<velmora::simulation::Replicator>(size, count, 72));
  // Here 1.949 * sqrt(2 / 3000) is about 0.050.
  QVERIFY2(distance < 1.949 * std::sqrt(2.0 / count), qPrintable(QString("KS distance %1").arg(distance)));
  // The drawn matrices are correlation matrices of rank min(N - 1, V).
  velmora::simulation::MersenneTwister64 bits(5);
  velmora::simulation::NormalGenerator normal(bits);
  velmora::simulation::WishartReplicator replicator(size);
  // Only the lower triangle is used, so selfadjointView mirrors it into a full matrix before
  // checking the diagonal and the rank.
  const Eigen::MatrixXd lower = replicator.Correlation(normal);
  const Eigen::MatrixXd full = lower.selfadjointView<Eigen::Lower>();
  for (int i = 0; i < variables; ++i) QVERIFY(std::abs(full(i, i) - 1) < 1e-15);
  // Example: 12 x 8 gives rank 7, 4 x 3 gives 2, and 10 x 200 gives the full 10.
  QCOMPARE(Eigen::FullPivLU<Eigen::MatrixXd>(full).rank(), std::min(subjects - 1, variables));
}

void TestParallelAnalysis::bothKindsComeFromTheSameDataSets() {
  // Both kinds at once give, bit for bit, what each kind gives alone.
  RandomSettings settings;
  settings.seed = 77;
  settings.replications = 150;
  settings.threads = 2;
  const StudySize size{11, 40};
  const EigenKind both[] = {EigenKind::Components, EigenKind::Factors};
  // One call with both kinds returns one result per kind, in the order of the array.
  const std::vector<RandomEigenvalues> together = SimulateRandomEigenvalues(settings, size, both);
  QCOMPARE(together.size(), std::size_t{2});
  for (std::size_t k = 0; k < 2; ++k) {
    // Each kind is then simulated alone with the same seed. Bit equality shows that both kinds are
    // computed from the same drawn data sets.
    settings.kind = both[k];
    const RandomEigenvalues alone = SimulateRandomEigenvalues(settings, size);
    QVERIFY(SameBits(together[k].mean, alone.mean));
    QVERIFY(SameBits(together[k].standardError, alone.standardError));
    QVERIFY(SameBits(together[k].percentile, alone.percentile));
  }
  // The reduced diagonal is below 1, so the largest factor eigenvalue averages below the largest
  // component eigenvalue.
  QVERIFY(together[0].mean[0] > together[1].mean[0]);  // the reduced diagonal lowers the eigenvalues
}

void TestParallelAnalysis::tridiagonalIterationAgreesWithEigen_data() {
  QTest::addColumn<int>("variables");
  QTest::addColumn<int>("subjects");  // 0: the matrix given by `shape`
  QTest::addColumn<QString>("shape");
  QTest::newRow("correlation 100 x 2500") << 100 << 2500 << "correlation";
  QTest::newRow("singular correlation 30 x 10") << 30 << 10 << "correlation";
  QTest::newRow("reduced (negative eigenvalues) 40 x 200") << 40 << 200 << "reduced";
  QTest::newRow("2 x 2") << 2 << 50 << "correlation";
  QTest::newRow("equicorrelation (a repeated eigenvalue)") << 12 << 0 << "equicorrelation";
  QTest::newRow("identity (already diagonal)") << 7 << 0 << "identity";
  QTest::newRow("graded diagonal") << 9 << 0 << "graded";
}

void TestParallelAnalysis::tridiagonalIterationAgreesWithEigen() {
  QFETCH(int, variables);
  QFETCH(int, subjects);
  QFETCH(QString, shape);
  // Identity is the starting matrix, and the "identity" row uses it unchanged.
  Eigen::MatrixXd matrix = Eigen::MatrixXd::Identity(variables, variables);
  if (subjects > 0) {
    velmora::simulation::MersenneTwister64 bits(std::uint64_t(variables) * 7 + std::uint64_t(subjects));
    velmora::simulation::NormalGenerator normal(bits);
    velmora::simulation::WishartReplicator replicator({variables, subjects});
    matrix = replicator.Correlation(normal);
    // The "reduced" row lowers the diagonal by SMCs, which gives the negative eigenvalues named in
    // its row.
    if (shape == "reduced") SmcReducer(variables).Reduce(matrix, false);
  } else if (shape == "equicorrelation") {
    matrix.setConstant(0.4);
    matrix.diagonal().setOnes();
  } else if (shape == "graded") {
    // The diagonal runs from 1 down to 1e-8, so the eigenvalues span eight orders of magnitude.
    for (int i = 0; i < variables; ++i) matrix(i, i) = std::pow(10.0, -i);
  }
  // The upper triangle is zero in what is passed. Both solvers must therefore read the lower
  // triangle only, which is Eigen's default for SelfAdjointEigenSolver.
  Eigen::MatrixXd lower = matrix.triangularView<Eigen::Lower>();  // the upper triangle is not read
  velmora::simulation::SymmetricEigenvalues eigenvalues(variables);
  const Eigen::VectorXd mine = eigenvalues.Compute(lower);
  Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> solver(lower, Eigen::EigenvaluesOnly);
  // The tolerance scales with the largest eigenvalue magnitude (at least 1) and with the size. For
  // 100 variables it is at least 1e-11.
  const double scale = std::max(1.0, solver.eigenvalues().cwiseAbs().maxCoeff());
  for (int i = 0; i < variables; ++i) {
    QVERIFY2(std::abs(mine[i] - solver.eigenvalues()[i]) <= 1e-13 * scale * variables,
             qPrintable(QString("eigenvalue %1: %2 against %3")
                            .arg(i)
                            .arg(mine[i], 0, 'g', 17)
                            .arg(solver.eigenvalues()[i], 0, 'g', 17)));
  }
  // Results come back ascending, in the same order as Eigen's.
  QVERIFY(std::is_sorted(mine.begin(), mine.end()));
  // The same bits again from the same matrix (no state carried over).
  QVERIFY(eigenvalues.Compute(lower) == mine);
}

void TestParallelAnalysis::resultsDoNotDependOnThreads_data() {
  QTest::addColumn<int>("variables");
  QTest::addColumn<int>("subjects");
  QTest::addColumn<int>("kind");
  QTest::addColumn<int>("method");
  // Kind and method travel as ints so the data columns need no registered enum types.
  const int wishart = int(ReferenceMethod::Wishart);
  const int data = int(ReferenceMethod::Data);
  QTest::newRow("components 9 x 60") << 9 << 60 << int(EigenKind::Components) << wishart;
  QTest::newRow("components 9 x 60, data") << 9 << 60 << int(EigenKind::Components) << data;
  QTest::newRow("factors 9 x 60") << 9 << 60 << int(EigenKind::Factors) << wishart;
  QTest::newRow("factors 12 x 8 (singular)") << 12 << 8 << int(EigenKind::Factors) << wishart;
  QTest::newRow("factors 12 x 8 (singular), data") << 12 << 8 << int(EigenKind::Factors) << data;
}

void TestParallelAnalysis::resultsDoNotDependOnThreads() {
  QFETCH(int, variables);
  QFETCH(int, subjects);
  QFETCH(int, kind);
  QFETCH(int, method);
  RandomSettings settings;
  settings.seed = 31;
  // 203 = 7 * 29 is divisible by none of 2, 3 and 8, so each thread count splits the replications
  // unevenly.
  settings.replications = 203;
  settings.kind = EigenKind(kind);
  settings.method = ReferenceMethod(method);
  settings.threads = 1;
  const RandomEigenvalues one = SimulateRandomEigenvalues(settings, {variables, subjects});
  for (const int threads : {2, 3, 8}) {
    settings.threads = threads;
    const RandomEigenvalues many = SimulateRandomEigenvalues(settings, {variables, subjects});
    // Every statistic must be bit-identical whatever the number of threads.
    QVERIFY(SameBits(one.mean, many.mean));
    QVERIFY(SameBits(one.standardError, many.standardError));
    QVERIFY(SameBits(one.percentile, many.percentile));
  }
  settings.seed = 32;
  // A different seed must change the means, which shows the equality above is not vacuous.
  QVERIFY(!SameBits(one.mean, SimulateRandomEigenvalues(settings, {variables, subjects}).mean));
}

void TestParallelAnalysis::rankDeficientSimulation() {
  RandomSettings settings;
  settings.seed = 5;
  settings.replications = 50;
  // With 6 subjects and 10 variables the correlation has rank at most 5. Positions 6 to 10 must be
  // exactly zero in mean, percentile and standard error.
  const RandomEigenvalues components = SimulateRandomEigenvalues(settings, {10, 6});
  QVERIFY(components.mean[4] > 0.05);
  for (std::size_t p = 5; p < 10; ++p) {
    QCOMPARE(components.mean[p], 0.0);
    QCOMPARE(components.percentile[p], 0.0);
    QCOMPARE(components.standardError[p], 0.0);
  }
  // The means still sum to the trace, 10.
  QVERIFY(std::abs(std::accumulate(components.mean.begin(), components.mean.end(), 0.0) - 10) < 1e-9);
  QVERIFY(!components.singularFallback);
  settings.kind = EigenKind::Factors;
  // With 6 subjects and 10 variables the factors take the singular fallback. At 200 subjects they
  // do not.
  QVERIFY(SimulateRandomEigenvalues(settings, {10, 6}).singularFallback);
  QVERIFY(!SimulateRandomEigenvalues(settings, {10, 200}).singularFallback);
}

void TestParallelAnalysis::reportsProgressUpToTheEnd() {
  RandomSettings settings;
  settings.seed = 8;
  settings.replications = 120;
  settings.threads = 3;
  std::vector<int> reported;
  // The callback receives the replications done so far and the total.
  SimulateRandomEigenvalues(settings, {5, 40}, [&](int done, int total) {
    QCOMPARE(total, 120);
    reported.push_back(done);
  });
  QVERIFY(!reported.empty());
  // is_sorted accepts repeats, so the same count may be reported twice. The reports must never go
  // back and must end at the total.
  QVERIFY(std::is_sorted(reported.begin(), reported.end()));
  QVERIFY(reported.front() >= 1);
  QCOMPARE(reported.back(), 120);
}

void TestParallelAnalysis::retainedCounts_data() {
  QTest::addColumn<QList<double>>("actual");
  QTest::addColumn<QList<double>>("random");
  QTest::addColumn<int>("count");
  // The count is of leading positions where the actual eigenvalue is strictly above the random
  // one. It stops at the first position that is not.
  QTest::newRow("two above") << QList<double>{3, 2, 0.5} << QList<double>{1.5, 1.2, 1} << 2;
  QTest::newRow("stops at the first miss") << QList<double>{3, 1, 0.9} << QList<double>{1.5, 1.2, 0.5} << 1;
  QTest::newRow("equal is not above") << QList<double>{3, 1.2} << QList<double>{1.5, 1.2} << 1;
  QTest::newRow("equal at the first position") << QList<double>{1.5, 1.4} << QList<double>{1.5, 1.2} << 0;
  QTest::newRow("equal stops the count before later ones above")
      << QList<double>{3, 1.2, 1.1} << QList<double>{1.5, 1.2, 0.9} << 1;
  QTest::newRow("the next double above counts")
      << QList<double>{3, std::nextafter(1.2, 2.0)} << QList<double>{1.5, 1.2} << 2;
  QTest::newRow("equal negatives") << QList<double>{0.8, -0.1} << QList<double>{0.5, -0.1} << 1;
  QTest::newRow("none") << QList<double>{1, 0.5} << QList<double>{1.5, 1.2} << 0;
  QTest::newRow("all") << QList<double>{3, 2} << QList<double>{1.5, 1.2} << 2;
  // The count cannot pass the end of the shorter list.
  QTest::newRow("fewer random") << QList<double>{3, 2, 1} << QList<double>{1.5} << 1;
  // Reduced matrices have negative eigenvalues: one above a more negative
  // random one explains nothing and is no factor.
  QTest::newRow("negative above a more negative")
      << QList<double>{2, -0.0101, -0.02} << QList<double>{0.5, -0.1032, -0.2} << 1;
  QTest::newRow("zero above a negative") << QList<double>{2, 0, -0.02} << QList<double>{0.5, -0.1, -0.2} << 1;
  // A positive value of 3e-16 is treated like zero and does not count.
  QTest::newRow("a rounded zero above a negative")
      << QList<double>{2, 3e-16, -0.02} << QList<double>{0.5, -0.1, -0.2} << 1;
  QTest::newRow("all negative") << QList<double>{-0.01, -0.02} << QList<double>{-0.1, -0.2} << 0;
}

void TestParallelAnalysis::retainedCounts() {
  QFETCH(QList<double>, actual);
  QFETCH(QList<double>, random);
  QFETCH(int, count);
  const std::vector<double> a(actual.begin(), actual.end());
  const std::vector<double> r(random.begin(), random.end());
  QCOMPARE(RetainedCount(a, r), count);
}

// Columns made from others by a given formula, appended to independent
// ones: the formula comes back, in the data's units.
void TestParallelAnalysis::namesLinearlyDependentColumns_data() {
  // Example "5=7+2*2-0.5*4": column 5 is 7 + 2 * column 2 - 0.5 * column 4. Several formulas are
  // separated by semicolons.
  QTest::addColumn<QString>("made");  // "column = constant + coefficient*term ...", terms and column from 0
  QTest::addColumn<QString>("found");
  QTest::newRow("none") << ""
                        << "";
  QTest::newRow("a copy") << "5=0+1*0"
                          << "5=0+1*0";
  QTest::newRow("a sum") << "5=0+1*0+1*1"
                         << "5=0+1*0+1*1";
  QTest::newRow("scaled and shifted") << "5=7+2*2-0.5*4"
                                      << "5=7+2*2-0.5*4";
  QTest::newRow("two") << "5=0+1*0;6=0+1*1-1*3"
                       << "5=0+1*0;6=0+1*1-1*3";
  // Column 6 is built from column 5, itself a copy of column 0. It is reported through the
  // independent column 0 with coefficient 2.
  QTest::newRow("on a dependent one") << "5=0+1*0;6=0+2*5"
                                      << "5=0+1*0;6=0+2*0";
}

void TestParallelAnalysis::namesLinearlyDependentColumns() {
  QFETCH(QString, made);
  QFETCH(QString, found);
  DataTable base = FactorData(2, 5, 120, 0.5, 7);
  struct Made {
    int column = 0;
    double constant = 0.0;
    std::vector<std::pair<int, double>> terms;
  };
  std::vector<Made> formulas;
  for (const QString& formula : made.split(';', Qt::SkipEmptyParts)) {
    Made m;
    m.column = formula.section('=', 0, 0).toInt();
    // Rewriting "-" as "+-" lets a split on '+' keep each term's sign. "7+2*2-0.5*4" becomes the
    // parts "7", "2*2" and "-0.5*4".
    QString rest = formula.section('=', 1).replace("-", "+-");
    const QStringList parts = rest.split('+', Qt::SkipEmptyParts);
    m.constant = parts.front().toDouble();
    for (qsizetype i = 1; i < parts.size(); ++i) {
      // Each part reads "coefficient*column".
      m.terms.emplace_back(parts[i].section('*', 1).toInt(), parts[i].section('*', 0, 0).toDouble());
    }
    formulas.push_back(m);
  }
  DataTable data;
  // Five base columns plus one per formula, named x1, x2 and so on.
  const int v = 5 + static_cast<int>(formulas.size());
  for (int c = 0; c < v; ++c) data.names.push_back(std::string(1, 'x').append(std::to_string(c + 1)));
  data.rows = base.rows;
  for (int r = 0; r < base.rows; ++r) {
    // Each base row holds 5 values.
    const auto start = base.values.begin() + static_cast<std::ptrdiff_t>(r) * 5;
    std::vector<double> row(start, start + 5);
    // Appended columns are computed in order on the growing row, so a formula can refer to a
    // column appended before it, as "6=0+2*5" does.
    for (const Made& m : formulas) {
      double value = m.constant;
      for (const auto& [term, coefficient] : m.terms)
        value += coefficient * row[static_cast<std::size_t>(term)];
      row.push_back(value);
    }
    data.values.insert(data.values.end(), row.begin(), row.end());
  }
  std::vector<double> means(static_cast<std::size_t>(v));
  std::vector<double> deviations(static_cast<std::size_t>(v));
  for (int c = 0; c < v; ++c) {
    double sum = 0, squares = 0;
    for (int r = 0; r < data.rows; ++r) sum += data.at(r, c), squares += data.at(r, c) * data.at(r, c);
    means[static_cast<std::size_t>(c)] = sum / data.rows;
    // Sample standard deviations, with n - 1, are computed from raw sums.
    deviations[static_cast<std::size_t>(c)] = std::sqrt((squares - sum * sum / data.rows) / (data.rows - 1));
  }
  QStringList got;
  // Giving means and deviations asks for the dependences in the data's units instead of standard
  // scores.
  for (const LinearDependence& d : LinearDependences(CorrelationOfData(data), means, deviations)) {
    QVERIFY(d.dataUnits);
    QString text =
        QString::number(d.column) + "=" + QString::number(std::round(d.constant * 1e6) / 1e6 + 0.0);
    for (const LinearDependence::Term& t : d.terms) {
      const double rounded = std::round(t.coefficient * 1e6) / 1e6;
      // Negative coefficients print their own minus sign, which keeps the text in the same form as
      // the input formulas.
      text += (rounded < 0 ? "" : "+") + QString::number(rounded) + "*" + QString::number(t.column);
    }
    got << text;
  }
  QCOMPARE(got.join(';'), found);
  // In standard scores a copy has weight 1 and no constant.
  if (made == "5=0+1*0") {
    // Without means and deviations the result is in standard scores.
    const std::vector<LinearDependence> standard = LinearDependences(CorrelationOfData(data));
    QCOMPARE(standard.size(), std::size_t{1});
    QVERIFY(!standard.front().dataUnits);
    QVERIFY(std::abs(standard.front().terms.front().coefficient - 1) < 1e-9);
  }
}

// A copied column makes the matrix singular. Its SMCs are their limits: 1
// for the copy and its original, and for every other variable its SMC
// without the copy (which adds nothing to predict it). With the random side
// reduced by SMCs too, fewer than all factors are retained, none with a
// non-positive eigenvalue.
void TestParallelAnalysis::reducesASingularMatrixByLimitingSmcs() {
  const DataTable data = FactorData(1, 5, 300, 0.6, 11);
  DataTable copied;
  copied.names = data.names;
  copied.names.emplace_back("x6");
  copied.rows = data.rows;
  for (int r = 0; r < data.rows; ++r) {
    for (int c = 0; c < 5; ++c) copied.values.push_back(data.at(r, c));
    // The sixth column repeats column 0 for every subject.
    copied.values.push_back(data.at(r, 0));
  }
  // The matrix without the copy gives the reference SMCs for variables 2 to 5.
  const ReducedMatrix without = ReduceWithSmc(CorrelationOfData(data));
  const ReducedMatrix with = ReduceWithSmc(CorrelationOfData(copied));
  // The copy makes the matrix singular. It still gets limiting SMCs rather than the fallback,
  // because 300 subjects exceed 6 variables.
  QVERIFY(!with.singularFallback);
  QVERIFY(std::abs(with.matrix(0, 0) - 1) < 1e-9);
  QVERIFY(std::abs(with.matrix(5, 5) - 1) < 1e-9);
  for (int i = 1; i < 5; ++i) {
    QVERIFY2(std::abs(with.matrix(i, i) - without.matrix(i, i)) < 1e-9,
             qPrintable(QString("%1: %2 %3").arg(i).arg(with.matrix(i, i)).arg(without.matrix(i, i))));
  }
  const ActualEigenvalues actual = EigenvaluesForKind(CorrelationOfData(copied), EigenKind::Factors, 300);
  RandomSettings settings;
  settings.seed = 5;
  settings.replications = 100;
  settings.kind = EigenKind::Factors;
  // The random side is simulated at the same size, 6 x 300, and also reduced by SMCs.
  const RandomEigenvalues random = SimulateRandomEigenvalues(settings, {6, 300});
  const int retained = RetainedCount(actual.values, random.mean);
  QVERIFY2(retained < 6, qPrintable(QString::number(retained)));
  // Every retained eigenvalue must be positive.
  for (int p = 0; p < retained; ++p) QVERIFY(actual.values[static_cast<std::size_t>(p)] > 0);
}

void TestParallelAnalysis::threeStrongFactorsAreFound_data() {
  QTest::addColumn<int>("kind");
  QTest::newRow("components") << int(EigenKind::Components);
  QTest::newRow("factors") << int(EigenKind::Factors);
}

void TestParallelAnalysis::threeStrongFactorsAreFound() {
  QFETCH(int, kind);
  const DataTable data = FactorData(3, 20, 500, 0.7, 20261213);
  const std::vector<double> actual = EigenvaluesForKind(CorrelationOfData(data), EigenKind(kind), 500).values;
  RandomSettings settings;
  settings.seed = 1;
  settings.replications = 300;
  settings.kind = EigenKind(kind);
  settings.threads = 2;
  const RandomEigenvalues random = SimulateRandomEigenvalues(settings, {20, 500});
  // Both comparisons must find exactly three: against the mean and against the percentile of the
  // random eigenvalues.
  QCOMPARE(RetainedCount(actual, random.mean), 3);
  QCOMPARE(RetainedCount(actual, random.percentile), 3);
  // The comparison with the interpolated tables is made for components only.
  if (EigenKind(kind) == EigenKind::Components) {
    QCOMPARE(RetainedCount(actual, InterpolatedTableValues(20, 500).mean), 3);
  }
}

// Runs the slots without creating any application object.
QTEST_APPLESS_MAIN(TestParallelAnalysis)
#include "test_parallel_analysis.moc"
