/*
 * Each retention criterion is checked through QtTest slots, most of them fed row by row by a
 * matching _data slot and read back with QFETCH. Inputs come from two places: population
 * correlation matrices built from orthogonal factor structures with exact loadings, and simulated
 * score tables turned into columns and sometimes rounded to five-category items. Results are held
 * against values recomputed here by other routes and against hand-worked and published numbers.
 * The residual route is used for the average partial and pair counting for the rank-sum p-value.
 * Comparison data runs vary seed and thread count and must give bit-identical output. The criteria
 * table is also run as a whole to check names, order, and the notes given when input is missing.
 */
#include <QtTest>

#include <Eigen/Dense>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <random>
#include <stdexcept>

#include "analysis/base/correlation_type.h"
#include "analysis/criteria/comparison_data.h"
#include "analysis/criteria/comparison_population.h"
#include "analysis/criteria/criteria_table.h"
#include "analysis/criteria/eigenvalue_rules.h"
#include "analysis/criteria/minimum_average_partial.h"
#include "analysis/criteria/rank_replacement.h"
#include "analysis/criteria/rank_sum_test.h"
#include "analysis/criteria/scree_coordinates.h"
#include "analysis/parallel/actual_eigenvalues.h"
#include "tests/support/parallel_test_data.h"

// The retention criteria besides parallel analysis, checked against their
// formulas worked by hand, second computations written here, published
// figures, and data made with a known number of factors.

using namespace velmora;
using criteria::CriterionResult;

namespace {

using Values = std::vector<double>;

// The population correlation matrix of orthogonal factors: variable j loads
// loadings[j] on factor factorOf[j], the rest of its variance its own.
analysis::SquareMatrix FactorCorrelation(const std::vector<int>& factorOf, const Values& loadings) {
  // Off the diagonal, two variables on the same factor correlate as the product of their loadings,
  // and variables on different factors not at all. For example, loadings 0.7 and 0.6 on one factor
  // give 0.42. factorOf and loadings must have the same length.
  const int v = static_cast<int>(factorOf.size());
  analysis::SquareMatrix r(v);
  for (int i = 0; i < v; ++i) {
    for (int j = 0; j < v; ++j) {
      r(i, j) = i == j ? 1.0
                       : (factorOf[std::size_t(i)] == factorOf[std::size_t(j)]
                              ? loadings[std::size_t(i)] * loadings[std::size_t(j)]
                              : 0.0);
    }
  }
  return r;
}

// `factors` factors of `perFactor` items each; the items of factor f load
// first + f * step.
analysis::SquareMatrix Structure(int factors, int perFactor, double first, double step) {
  // Variables are laid out factor by factor. For example, Structure(2, 5, 0.75, -0.1) gives items
  // 0 to 4 loading 0.75 and items 5 to 9 loading 0.65, so a negative step makes later factors
  // weaker.
  std::vector<int> factorOf;
  Values loadings;
  for (int f = 0; f < factors; ++f) {
    for (int i = 0; i < perFactor; ++i) {
      factorOf.push_back(f);
      loadings.push_back(first + f * step);
    }
  }
  return FactorCorrelation(factorOf, loadings);
}

// Turns the table's row-by-row cells into one vector per column, in column order, each as long as
// the table has rows.
analysis::StudyColumns ColumnsOf(const analysis::DataTable& data) {
  analysis::StudyColumns columns(std::size_t(data.columns()));
  for (int r = 0; r < data.rows; ++r) {
    for (int c = 0; c < data.columns(); ++c) columns[std::size_t(c)].push_back(data.at(r, c));
  }
  return columns;
}

// Items of five categories, as questionnaires have: the scores rounded.
analysis::StudyColumns ItemsOf(analysis::StudyColumns columns) {
  // Scales and shifts each score, clamps it to [1, 5], then rounds, so every value becomes a whole
  // number from 1 to 5. For example, 0.4 gives 3.48 and then 3, and -2 gives 0.6, clamped to 1.
  // The argument is taken by value, so the caller's columns are left as they were.
  for (auto& column : columns) {
    for (double& value : column) value = std::round(std::clamp(value * 1.2 + 3.0, 1.0, 5.0));
  }
  return columns;
}

// Copies the columns into an n by v matrix and hands it to ColumnCorrelation, so the test and the
// criteria share one correlation routine. The first column sets n, so there must be at least one
// column, and every column must be as long as the first.
analysis::SquareMatrix CorrelationOf(const analysis::StudyColumns& columns) {
  const auto v = Eigen::Index(columns.size());
  const auto n = Eigen::Index(columns.front().size());
  Eigen::MatrixXd data(n, v);
  for (Eigen::Index c = 0; c < v; ++c)
    data.col(c) = Eigen::Map<const Eigen::VectorXd>(columns[std::size_t(c)].data(), n);
  const Eigen::MatrixXd r = criteria::ColumnCorrelation(data);
  analysis::SquareMatrix out{int(v)};
  for (int i = 0; i < v; ++i) {
    for (int j = 0; j < v; ++j) out(i, j) = r(i, j);
  }
  return out;
}

// Sizes are compared first so the loop never indexes past either vector. On failure, the message
// gives the 1-based position and both values to 17 digits.
void CompareValues(const Values& actual, const Values& expected, double tolerance) {
  QCOMPARE(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) {
    QVERIFY2(std::abs(actual[i] - expected[i]) <= tolerance, qPrintable(QString("value %1: %2, expected %3")
                                                                            .arg(i + 1)
                                                                            .arg(actual[i], 0, 'g', 17)
                                                                            .arg(expected[i], 0, 'g', 17)));
  }
}

// The average partial correlation of m components by a second road: the
// standardised data regressed on their first m component scores, and the
// residuals correlated.
double AveragePartialByRegression(const Eigen::MatrixXd& data, int m, int power) {
  // Centring and then dividing each column by its norm makes z'z the correlation matrix itself,
  // with no n - 1 factor to carry.
  const Eigen::MatrixXd centred = data.rowwise() - data.colwise().mean();
  const Eigen::MatrixXd z = centred * (centred.colwise().norm().cwiseInverse()).asDiagonal();
  // Eigen returns eigenvalues in increasing order, so the rightmost eigenvector columns belong to
  // the largest components.
  const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> solver(z.transpose() * z);
  const Eigen::Index v = data.cols();
  Eigen::MatrixXd residual = z;
  if (m > 0) {
    const Eigen::MatrixXd scores = z * solver.eigenvectors().rightCols(m);
    // Least-squares projection of every column off the span of the m component scores. With m = 0
    // the standardised data are kept, and the average is then that of the plain correlations.
    residual = z - scores * (scores.transpose() * scores).ldlt().solve(scores.transpose() * z);
  }
  // Rescaling the residual columns to unit length turns their cross-products into the partial
  // correlations.
  const Eigen::MatrixXd unit = residual * residual.colwise().norm().cwiseInverse().asDiagonal();
  const Eigen::MatrixXd partial = unit.transpose() * unit;
  double sum = 0;
  for (Eigen::Index i = 0; i < v; ++i) {
    for (Eigen::Index j = 0; j < v; ++j) {
      // The enum's integer value is used as the exponent, so the two PartialPower members give two
      // different averages.
      if (i != j) sum += std::pow(partial(i, j), power);
    }
  }
  // v(v - 1) is the number of ordered off-diagonal pairs; each unordered pair was counted twice in
  // the loop.
  return sum / double(v * (v - 1));
}

// The one-sided p-value from the Mann-Whitney U counted pair by pair (ties
// a half), with the normal approximation written out.
double PairCountPValue(const Values& x, const Values& y) {
  // U counts, over all x and y pairs, how often x is the larger, with ties counted as a half.
  double u = 0;
  for (const double a : x) {
    for (const double b : y) u += a > b ? 1.0 : (a == b ? 0.5 : 0.0);
  }
  Values all = x;
  all.insert(all.end(), y.begin(), y.end());
  std::sort(all.begin(), all.end());
  double ties = 0;
  // Runs of equal values in the pooled, sorted sample add t^3 - t each. For {1,2,2,3} and
  // {2,3,3,4,4} the runs are 1, 3, 3 and 2, giving 0 + 24 + 24 + 6 = 54.
  for (std::size_t i = 0; i < all.size();) {
    std::size_t k = i;
    while (k < all.size() && all[k] == all[i]) ++k;
    const double t = double(k - i);
    ties += t * t * t - t;
    i = k;
  }
  const double n = double(all.size()), nx = double(x.size()), ny = double(y.size());
  // The tie-corrected variance of U is nx ny / 12 times (n + 1 - ties / (n(n - 1))).
  const double sigma = std::sqrt(nx * ny / 12.0 * (n + 1 - ties / (n * (n - 1))));
  // The lower tail of the standard normal at z is 0.5 erfc(-z / sqrt 2). The +0.5 is the
  // continuity correction for the "less" alternative.
  return 0.5 * std::erfc(-((u - nx * ny / 2 + 0.5) / sigma) / std::sqrt(2.0));
}

}  // namespace

// QtTest pairs each slot with the slot named like it plus _data, which supplies its rows.
class TestRetentionCriteria : public QObject {
  Q_OBJECT

 private slots:
  void kaiserCountsEigenvaluesAboveOne_data();
  void kaiserCountsEigenvaluesAboveOne();
  void empiricalKaiserFollowsItsFormula_data();
  void empiricalKaiserFollowsItsFormula();
  void averagePartialsMatchRegressionResiduals_data();
  void averagePartialsMatchRegressionResiduals();
  void screeCoordinatesWorkedByHand_data();
  void screeCoordinatesWorkedByHand();
  void eigenvalueCriteriaFindKnownFactors_data();
  void eigenvalueCriteriaFindKnownFactors();
  void rankSumTestMatchesPairCounts_data();
  void rankSumTestMatchesPairCounts();
  void rankReplacementMatchesSorting_data();
  void rankReplacementMatchesSorting();
  void populationKeepsDistributionsAndCorrelations();
  void comparisonDataFindKnownFactors_data();
  void comparisonDataFindKnownFactors();
  void comparisonDataSameOnAnyThreadCount_data();
  void comparisonDataSameOnAnyThreadCount();
  void comparisonDataStateTheirLimits();
  void comparisonDataDoTheWorkAlongsideOnce_data();
  void comparisonDataDoTheWorkAlongsideOnce();
  void otherCriteriaRunAlongsideComparisonData_data();
  void otherCriteriaRunAlongsideComparisonData();
  void tableNamesEachCriterionOnce();
  void missingInputGivesNoteNotNumber_data();
  void missingInputGivesNoteNotNumber();
};

void TestRetentionCriteria::kaiserCountsEigenvaluesAboveOne_data() {
  QTest::addColumn<Values>("eigenvalues");
  QTest::addColumn<int>("variables");
  QTest::addColumn<int>("expected");  // -1: no decision
  QTest::newRow("two above") << Values{3.0, 1.5, 0.6, 0.5, 0.3, 0.1} << 6 << 2;
  // The count is of eigenvalues strictly above 1, so an eigenvalue of exactly 1.0 is not retained.
  QTest::newRow("exactly one is not above") << Values{2.5, 1.0, 1.0, 0.9, 0.6} << 5 << 1;
  QTest::newRow("none above") << Values{1.0, 1.0, 1.0} << 3 << 0;
  // Only two of eight eigenvalues are given and both exceed 1, so an unseen one could too: no
  // number can be given. One value below 1, as in the next row, settles the count.
  QTest::newRow("leading ones only, all above") << Values{3.0, 1.2} << 8 << -1;
  QTest::newRow("leading ones only, one below") << Values{3.0, 1.2, 0.9} << 8 << 2;
}

void TestRetentionCriteria::kaiserCountsEigenvaluesAboveOne() {
  QFETCH(Values, eigenvalues);
  QFETCH(int, variables);
  QFETCH(int, expected);
  const CriterionResult result = criteria::Kaiser(eigenvalues, variables);
  QCOMPARE(result.name, std::string("kaiser"));
  QCOMPARE(result.retain.value_or(-1), expected);
  QCOMPARE(result.values, eigenvalues);
  QVERIFY(!result.note.empty());  // the warning, or why it could not decide
  // The warning text is present exactly when a number is retained. Otherwise the note says why no
  // decision was made.
  QCOMPARE(result.note.find("not recommended") != std::string::npos, expected >= 0);
}

void TestRetentionCriteria::empiricalKaiserFollowsItsFormula_data() {
  QTest::addColumn<Values>("eigenvalues");
  QTest::addColumn<int>("subjects");
  QTest::addColumn<int>("expected");
  // Large N: the references are the variance left per remaining position,
  // at least 1.
  QTest::newRow("large sample") << Values{3.0, 1.5, 0.6, 0.5, 0.3, 0.1} << 1000000 << 2;
  // 20 variables on 50 subjects: (1 + sqrt(0.4))^2 = 2.66 for the first.
  QTest::newRow("few subjects") << Values{4.0, 2.5, 1.9, 1.6, 1.4, 1.2,  1.1, 1.0, 0.9,  0.8,
                                          0.7, 0.6, 0.5, 0.4, 0.3, 0.25, 0.2, 0.2, 0.15, 0.1}
                                << 50 << 2;
  // p = 4 on 40 subjects gives a factor of (1 + sqrt 0.1)^2, about 1.732, and a first reference of
  // max(1, 4 / 4 x 1.732) = 1.732. The first eigenvalue, 1.3, falls short, so none are retained.
  QTest::newRow("first below its reference") << Values{1.3, 1.2, 1.0, 0.5} << 40 << 0;
}

void TestRetentionCriteria::empiricalKaiserFollowsItsFormula() {
  QFETCH(Values, eigenvalues);
  QFETCH(int, subjects);
  QFETCH(int, expected);
  const int p = int(eigenvalues.size());
  const CriterionResult result = criteria::EmpiricalKaiser(eigenvalues, p, subjects);
  // Reference j: the variance not yet explained spread over the positions
  // left, times the largest eigenvalue's factor under sphericity.
  Values references;
  for (int j = 1; j <= p; ++j) {
    double left = p;
    // For the large-sample row, j = 2 leaves 6 - 3 = 3 over 5 positions, which is 0.6 and is
    // raised to 1. j = 3 leaves 1.5 / 4, also raised to 1, and 0.6 falls below it, so the count is
    // 2.
    for (int i = 1; i < j; ++i) left -= eigenvalues[std::size_t(i - 1)];
    const double spread = (1 + std::sqrt(double(p) / subjects)) * (1 + std::sqrt(double(p) / subjects));
    references.push_back(std::max(1.0, left / (p - j + 1) * spread));
  }
  CompareValues(result.values, references, 1e-12);
  int count = 0;
  while (count < p && eigenvalues[std::size_t(count)] > references[std::size_t(count)]) ++count;
  QCOMPARE(count, expected);
  QCOMPARE(result.retain.value_or(-1), expected);
}

void TestRetentionCriteria::averagePartialsMatchRegressionResiduals_data() {
  QTest::addColumn<int>("factors");
  QTest::addColumn<int>("variables");
  QTest::addColumn<int>("subjects");
  QTest::newRow("2 factors, 8 variables") << 2 << 8 << 300;
  QTest::newRow("3 factors, 12 variables") << 3 << 12 << 500;
  QTest::newRow("1 factor, 5 variables") << 1 << 5 << 60;
}

void TestRetentionCriteria::averagePartialsMatchRegressionResiduals() {
  QFETCH(int, factors);
  QFETCH(int, variables);
  QFETCH(int, subjects);
  const analysis::StudyColumns columns = ColumnsOf(FactorData(factors, variables, subjects, 0.6, 8080));
  const analysis::SquareMatrix r = CorrelationOf(columns);
  Eigen::MatrixXd data(subjects, variables);
  // The regression route reads the very columns the correlation matrix came from, so the two
  // routes differ only in method.
  for (int c = 0; c < variables; ++c)
    data.col(c) = Eigen::Map<const Eigen::VectorXd>(columns[std::size_t(c)].data(), subjects);
  for (const auto power : {criteria::PartialPower::Squared, criteria::PartialPower::Fourth}) {
    const CriterionResult result = criteria::MinimumAveragePartial(r, power);
    Values expected;
    // Averages for 0 up to variables - 2 components removed; the last entry of the result is
    // checked on its own below.
    for (int m = 0; m < variables - 1; ++m)
      expected.push_back(AveragePartialByRegression(data, m, int(power)));
    // The last average, with all but one component out, is of partials of
    // +-1 by construction.
    QCOMPARE(result.values.size(), std::size_t(variables));
    QCOMPARE(result.values.back(), 1.0);
    CompareValues(Values(result.values.begin(), result.values.end() - 1), expected, 1e-10);
    // expected[m] belongs to m components, so the index of the smallest average is the number
    // retained. min_element takes the first of equal minima.
    const auto smallest = std::min_element(expected.begin(), expected.end()) - expected.begin();
    QCOMPARE(result.retain.value_or(-1), int(smallest));
  }
}

void TestRetentionCriteria::screeCoordinatesWorkedByHand_data() {
  QTest::addColumn<Values>("eigenvalues");
  QTest::addColumn<Values>("random");
  QTest::addColumn<Values>("predictions");
  QTest::addColumn<int>("optimalCoordinates");
  QTest::addColumn<Values>("accelerations");
  QTest::addColumn<int>("accelerationFactor");
  const Values e{3.0, 1.5, 0.6, 0.5, 0.3, 0.1};
  // Predictions at i: e(i+1) + (e(i+1) - e(6)) / (6 - i - 1); accelerations
  // at j: e(j+1) - 2 e(j) + e(j-1).
  const Values predictions{1.5 + 1.4 / 4, 0.6 + 0.5 / 3, 0.5 + 0.4 / 2, 0.3 + 0.2 / 1};
  // Accelerations come out as 0.6, 0.8, -0.1 and 0.0 for positions 2 to 5. The peak at position 3
  // means one factor before the elbow's predecessor, that is, 2 factors.
  const Values accelerations{0.6 - 3.0 + 3.0, 0.5 - 1.2 + 1.5, 0.3 - 1.0 + 0.6, 0.1 - 0.6 + 0.5};
  // Predictions are 1.85, 0.767, 0.7 and 0.5. The first eigenvalue, 3.0, and the second, 1.5, beat
  // theirs, and the third, 0.6, does not beat 0.7, so optimal coordinates gives 2.
  QTest::newRow("free of the random bound") << e << Values(6, 0.0) << predictions << 2 << accelerations << 2;
  // The second eigenvalue below its random one stops the coordinates at 1
  // and leaves the elbow at position 3 out (its predecessor is below).
  QTest::newRow("bound at the second")
      << e << Values{1.2, 1.6, 0.0, 0.0, 0.0, 0.0} << predictions << 1 << accelerations << 1;
  // Only positions whose predecessor is at least its random one may be the
  // elbow: the first below leaves position 3 and on in play.
  QTest::newRow("first below its random one")
      << e << Values{3.5, 0.0, 0.0, 0.0, 0.0, 0.0} << predictions << 0 << accelerations << 2;
  // Every eigenvalue below its random mean gives 0 for optimal coordinates, but no position for
  // the acceleration factor (-1).
  QTest::newRow("all below their random ones")
      << e << Values{3.5, 1.6, 0.7, 0.6, 0.4, 0.2} << predictions << 0 << accelerations << -1;
}

void TestRetentionCriteria::screeCoordinatesWorkedByHand() {
  QFETCH(Values, eigenvalues);
  QFETCH(Values, random);
  QFETCH(Values, predictions);
  QFETCH(int, optimalCoordinates);
  QFETCH(Values, accelerations);
  QFETCH(int, accelerationFactor);
  const CriterionResult oc = criteria::OptimalCoordinates(eigenvalues, random);
  CompareValues(oc.values, predictions, 1e-14);
  QCOMPARE(oc.retain.value_or(-1), optimalCoordinates);
  const CriterionResult af = criteria::AccelerationFactor(eigenvalues, random);
  CompareValues(af.values, accelerations, 1e-14);
  QCOMPARE(af.retain.value_or(-1), accelerationFactor);
  // The acceleration factor's note is empty exactly when it reaches a decision.
  QCOMPARE(af.note.empty(), accelerationFactor >= 0);
}

void TestRetentionCriteria::eigenvalueCriteriaFindKnownFactors_data() {
  QTest::addColumn<int>("factors");
  QTest::addColumn<int>("perFactor");
  QTest::addColumn<double>("first");
  QTest::addColumn<double>("step");
  QTest::newRow("1 factor of 8") << 1 << 8 << 0.7 << 0.0;
  QTest::newRow("2 factors of 5") << 2 << 5 << 0.75 << -0.1;
  QTest::newRow("3 factors of 4") << 3 << 4 << 0.8 << -0.08;
  QTest::newRow("4 factors of 6") << 4 << 6 << 0.7 << -0.05;
  QTest::newRow("5 factors of 5") << 5 << 5 << 0.8 << -0.05;
}

// Population correlation matrices, as from an endless sample: the criteria
// that read them must find the number of factors that made them.
void TestRetentionCriteria::eigenvalueCriteriaFindKnownFactors() {
  QFETCH(int, factors);
  QFETCH(int, perFactor);
  QFETCH(double, first);
  QFETCH(double, step);
  const analysis::SquareMatrix r = Structure(factors, perFactor, first, step);
  const int v = r.size;
  const Values eigenvalues = analysis::EigenvaluesOf(r);
  const Values ones(std::size_t(v), 1.0);
  // With a billion subjects the sphericity factor (1 + sqrt(v / N))^2 is essentially 1, so the
  // references are the variance left per position.
  QCOMPARE(criteria::EmpiricalKaiser(eigenvalues, v, 1'000'000'000).retain.value_or(-1), factors);
  QCOMPARE(criteria::MinimumAveragePartial(r, criteria::PartialPower::Squared).retain.value_or(-1), factors);
  QCOMPARE(criteria::MinimumAveragePartial(r, criteria::PartialPower::Fourth).retain.value_or(-1), factors);
  // Random means of all ones leave every acceleration position in play.
  QCOMPARE(criteria::AccelerationFactor(eigenvalues, ones).retain.value_or(-1), factors);
  QCOMPARE(criteria::Kaiser(eigenvalues, v).retain.value_or(-1), factors);
}

void TestRetentionCriteria::rankSumTestMatchesPairCounts_data() {
  QTest::addColumn<Values>("lower");
  QTest::addColumn<Values>("higher");
  QTest::addColumn<double>("published");  // R's wilcox.test(..., "less", exact = FALSE); < 0: none
  QTest::newRow("one tie") << Values{1.5, 2, 3.1, 0.7, 2.2} << Values{2.5, 3, 4.1, 2, 5, 2.2}
                           << 0.059500196592451364;
  QTest::newRow("many ties") << Values{1, 2, 2, 3} << Values{2, 3, 3, 4, 4} << 0.04891583449238824;
  QTest::newRow("the other way round") << Values{5, 6, 7} << Values{1, 2, 3} << 0.98545183412937387;
  QTest::newRow("interleaved") << Values{0.1, 0.5, 0.9, 1.3, 1.7} << Values{0.3, 0.7, 1.1, 1.5, 1.9, 2.3}
                               << -1.0;
}

void TestRetentionCriteria::rankSumTestMatchesPairCounts() {
  QFETCH(Values, lower);
  QFETCH(Values, higher);
  QFETCH(double, published);
  const double p = criteria::RankSumLessPValue(lower, higher);
  // Agreement with the pair count is required to 1e-14 in every row. The published figure is
  // checked only where one is given.
  QVERIFY2(std::abs(p - PairCountPValue(lower, higher)) < 1e-14, qPrintable(QString::number(p, 'g', 17)));
  if (published >= 0) QVERIFY2(std::abs(p - published) < 1e-12, qPrintable(QString::number(p, 'g', 17)));
}

void TestRetentionCriteria::rankReplacementMatchesSorting_data() {
  QTest::addColumn<int>("rows");
  QTest::addColumn<int>("levels");    // distinct values of the sorted column
  QTest::addColumn<int>("distinct");  // what the replacement is told of them
  QTest::addColumn<double>("step");   // the column's values rounded to this (0: not; < 0: all alike)
  QTest::newRow("one row") << 1 << 1 << 1 << 0.0;
  QTest::newRow("a bucket per row") << 50 << 5 << 5 << 0.0;
  QTest::newRow("items") << 5000 << 6 << 6 << 0.0;
  QTest::newRow("items, tied values") << 5000 << 6 << 6 << 0.1;
  QTest::newRow("a hundred values") << 5000 << 100 << 100 << 0.0;
  QTest::newRow("continuous") << 3000 << 3000 << 3000 << 0.0;
  QTest::newRow("continuous, told of two") << 3000 << 3000 << 2 << 0.0;
  QTest::newRow("column all alike") << 2000 << 6 << 6 << -1.0;
}

// Against the definition: the pairs of value and row sorted, and the row
// of rank k given the k-th sorted value.
void TestRetentionCriteria::rankReplacementMatchesSorting() {
  QFETCH(int, rows);
  QFETCH(int, levels);
  QFETCH(int, distinct);
  QFETCH(double, step);
  // The seed depends only on rows and levels, so each data row draws the same column every run.
  std::mt19937_64 bits(std::uint64_t(rows) * 7919 + std::uint64_t(levels));
  std::normal_distribution<double> normal;
  std::uniform_int_distribution<int> level(1, levels);
  Eigen::VectorXd column(rows);
  Eigen::VectorXd sorted(rows);
  for (int r = 0; r < rows; ++r) {
    const double value = normal(bits);
    // A negative step makes every value 0.5, a positive one rounds to multiples of the step, and 0
    // keeps the raw normal draw.
    column[r] = step < 0 ? 0.5 : step > 0 ? std::round(value / step) * step : value;
    // When levels equals rows the targets are continuous normal draws; otherwise they are whole
    // numbers 1 to levels, drawn uniformly.
    sorted[r] = levels == rows ? normal(bits) : level(bits);
  }
  std::sort(sorted.begin(), sorted.end());
  std::vector<std::pair<double, int>> order;
  order.reserve(std::size_t(rows));
  for (int r = 0; r < rows; ++r) order.emplace_back(column[r], r);
  // Sorting the pairs breaks ties in value by row index. The replacement must give tied rows their
  // targets in row order too, or the exact comparison below fails.
  std::sort(order.begin(), order.end());
  Eigen::VectorXd expected(rows);
  // The row holding the k-th smallest value receives the k-th smallest target.
  for (int k = 0; k < rows; ++k) expected[order[std::size_t(k)].second] = sorted[k];

  criteria::RankReplacement replacement{std::size_t(rows)};
  replacement.Replace(column, sorted, std::size_t(distinct));
  // The comparison is exact. On failure the message shows the largest difference.
  QVERIFY2(column == expected, qPrintable(QString::number((column - expected).cwiseAbs().maxCoeff())));
}

void TestRetentionCriteria::populationKeepsDistributionsAndCorrelations() {
  const analysis::StudyColumns items = ItemsOf(ColumnsOf(FactorData(2, 8, 300, 0.7, 515)));
  Eigen::MatrixXd data(300, 8);
  for (int c = 0; c < 8; ++c)
    data.col(c) = Eigen::Map<const Eigen::VectorXd>(items[std::size_t(c)].data(), 300);
  simulation::MersenneTwister64 bits(99);
  criteria::ComparisonPopulation populations(data, 5000, 2);
  const Eigen::MatrixXd population = populations.Build(2, bits, 2);
  QCOMPARE(population.rows(), Eigen::Index(5000));
  // Every generated value must be one that the matching original column holds, so the population
  // keeps each item's set of values.
  for (int c = 0; c < 8; ++c) {
    for (Eigen::Index r = 0; r < population.rows(); ++r) {
      QVERIFY(std::find(items[std::size_t(c)].begin(), items[std::size_t(c)].end(), population(r, c)) !=
              items[std::size_t(c)].end());
    }
  }
  // The two-factor model fits these data: their correlations come back
  // within the sampling error of 300 cases (1 / sqrt(300)), and much closer
  // than with one factor.
  const auto misfit = [&](const Eigen::MatrixXd& generated) {
    // Both diagonals are 1, so squaredNorm sums only off-diagonal differences. Dividing by the 8 x
    // 7 off-diagonal entries gives their root mean square.
    return std::sqrt(
        (criteria::ColumnCorrelation(data) - criteria::ColumnCorrelation(generated)).squaredNorm() / (8 * 7));
  };
  // The same seed as the two-factor build, so the factor count is the only thing that differs
  // between the two populations.
  simulation::MersenneTwister64 oneFactorBits(99);
  const double oneFactor = misfit(populations.Build(1, oneFactorBits, 2));
  // 1 / sqrt(300) is about 0.0577.
  QVERIFY2(misfit(population) < 1 / std::sqrt(300.0), qPrintable(QString::number(misfit(population))));
  QVERIFY2(oneFactor > 2 * misfit(population), qPrintable(QString::number(oneFactor)));
}

void TestRetentionCriteria::comparisonDataFindKnownFactors_data() {
  QTest::addColumn<int>("factors");
  QTest::addColumn<int>("variables");
  QTest::addColumn<int>("subjects");
  QTest::addColumn<quint64>("seed");
  QTest::addColumn<bool>("items");  // the scores rounded to items (see ItemsOf): their sums are whole numbers
  QTest::newRow("1 factor") << 1 << 6 << 300 << quint64(11) << false;
  QTest::newRow("2 factors") << 2 << 8 << 300 << quint64(12) << false;
  QTest::newRow("3 factors") << 3 << 9 << 400 << quint64(13) << false;
  QTest::newRow("2 factors, items") << 2 << 8 << 300 << quint64(12) << true;
  QTest::newRow("3 factors, items") << 3 << 9 << 400 << quint64(13) << true;
}

void TestRetentionCriteria::comparisonDataFindKnownFactors() {
  QFETCH(int, factors);
  QFETCH(int, variables);
  QFETCH(int, subjects);
  QFETCH(quint64, seed);
  QFETCH(bool, items);
  criteria::ComparisonDataSettings settings;
  settings.seed = seed;
  settings.threads = 2;
  settings.samples = 200;
  settings.populationCases = 5000;
  const analysis::StudyColumns scores = ColumnsOf(FactorData(factors, variables, subjects, 0.7, seed));
  const CriterionResult result = criteria::ComparisonData(items ? ItemsOf(scores) : scores, settings);
  QVERIFY2(result.note.empty(), result.note.c_str());
  QCOMPARE(result.retain.value_or(-1), factors);
  // Tried up to one factor more than retained, fitting worse as fewer are modelled up to the truth.
  QCOMPARE(result.values.size(), std::size_t(factors + 1));
  // Each value must be strictly below the one before it, up to the true number of factors.
  for (int f = 1; f < factors; ++f)
    QVERIFY(result.values[std::size_t(f)] < result.values[std::size_t(f - 1)]);
}

void TestRetentionCriteria::comparisonDataSameOnAnyThreadCount_data() {
  QTest::addColumn<bool>("items");  // the scores rounded to items (see ItemsOf)
  QTest::newRow("scores") << false;
  QTest::newRow("items") << true;
}

void TestRetentionCriteria::comparisonDataSameOnAnyThreadCount() {
  QFETCH(bool, items);
  const analysis::StudyColumns scores = ColumnsOf(FactorData(2, 6, 150, 0.6, 3));
  const analysis::StudyColumns columns = items ? ItemsOf(scores) : scores;
  criteria::ComparisonDataSettings settings;
  settings.seed = 42;
  settings.samples = 60;
  settings.populationCases = 2000;
  std::vector<CriterionResult> results;
  // One seed and three thread counts: the retained number and every value must match the
  // single-threaded run bit for bit.
  for (const int threads : {1, 2, 3}) {
    settings.threads = threads;
    results.push_back(criteria::ComparisonData(columns, settings));
  }
  for (const CriterionResult& result : results) {
    QCOMPARE(result.retain, results.front().retain);
    QCOMPARE(result.values, results.front().values);  // bit for bit
  }
  settings.seed = 43;
  // A different seed must change the values, which shows the seed is actually used.
  QVERIFY(criteria::ComparisonData(columns, settings).values != results.front().values);
}

void TestRetentionCriteria::comparisonDataStateTheirLimits() {
  criteria::ComparisonDataSettings settings;
  // 101 variables: 10,000 population cases x 101^2 is beyond the work allowed.
  analysis::StudyColumns wide(101, Values(10, 0.0));
  CriterionResult result = criteria::ComparisonData(wide, settings);
  QVERIFY(!result.retain);
  QVERIFY(result.note.find("100,000,000") != std::string::npos);
  analysis::StudyColumns gap = ColumnsOf(FactorData(1, 4, 50, 0.6, 1));
  // A single NaN cell is enough for the note about complete rows and an empty retain.
  gap[2][7] = std::nan("");
  result = criteria::ComparisonData(gap, settings);
  QVERIFY(!result.retain);
  QVERIFY(result.note.find("complete rows") != std::string::npos);
}

void TestRetentionCriteria::comparisonDataDoTheWorkAlongsideOnce_data() {
  QTest::addColumn<int>("variables");  // 101: beyond the work allowed, no search
  QTest::addColumn<int>("threads");
  QTest::addColumn<bool>("throws");  // the work alongside throws
  QTest::newRow("one thread") << 6 << 1 << false;
  QTest::newRow("three threads") << 6 << 3 << false;
  QTest::newRow("beyond the limits") << 101 << 2 << false;
  QTest::newRow("an exception, one thread") << 6 << 1 << true;
  QTest::newRow("an exception, two threads") << 6 << 2 << true;
}

// The work alongside is done exactly once, and its exception leaves
// ComparisonData rather than a result.
void TestRetentionCriteria::comparisonDataDoTheWorkAlongsideOnce() {
  QFETCH(int, variables);
  QFETCH(int, threads);
  QFETCH(bool, throws);
  // Past 100 variables the columns are all zeros, which is enough to trip the limit. Otherwise
  // they are two factors of variables / 2 items.
  const analysis::StudyColumns columns = variables > 100
                                             ? analysis::StudyColumns(std::size_t(variables), Values(10, 0.0))
                                             : ColumnsOf(FactorData(2, variables / 2, 150, 0.6, 3));
  criteria::ComparisonDataSettings settings;
  settings.samples = 40;
  if (variables <= 100) settings.populationCases = 1000;  // the limit counts 10,000
  settings.threads = threads;
  // An atomic counter, so the count holds whichever thread makes the call.
  std::atomic<int> calls{0};
  settings.alongside = [&] {
    ++calls;
    if (throws) throw std::runtime_error("alongside");
  };
  bool thrown = false;
  try {
    const CriterionResult result = criteria::ComparisonData(columns, settings);
    QCOMPARE(result.values.empty(), variables > 100);  // no search beyond the limits
  } catch (const std::runtime_error&) {
    thrown = true;
  }
  QCOMPARE(thrown, throws);
  // Exactly one call in every row: when no search runs, when it throws, and on any thread count.
  QCOMPARE(calls.load(), 1);
}

void TestRetentionCriteria::otherCriteriaRunAlongsideComparisonData_data() {
  QTest::addColumn<int>("threads");
  QTest::newRow("one thread") << 1;
  QTest::newRow("two threads") << 2;
  QTest::newRow("three threads") << 3;
}

// Run with comparison data, each criterion gives what it gives alone, in
// the place its name was given.
void TestRetentionCriteria::otherCriteriaRunAlongsideComparisonData() {
  QFETCH(int, threads);
  const analysis::StudyColumns columns = ItemsOf(ColumnsOf(FactorData(2, 5, 200, 0.6, 8)));
  criteria::CriteriaInput input;
  input.variables = 10;
  input.subjects = 200;
  input.correlation = CorrelationOf(columns);
  input.eigenvalues = analysis::EigenvaluesOf(*input.correlation);
  // Random means of all ones stand as the parallel-analysis means that optimal coordinates and the
  // acceleration factor need.
  input.randomMeans = Values(10, 1.0);
  input.columns = columns;
  input.parallelRetained = 2;
  input.seed = 5;
  input.threads = threads;
  // The names are deliberately not in table order, with "cd" among them, so results must follow
  // the order asked for.
  const std::vector<std::string> names{"smt", "kaiser", "cd", "map", "hull"};
  const std::vector<CriterionResult> results = criteria::RunCriteria(names, input);
  QCOMPARE(results.size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    // The lone run gets the same input and seed. Equal values and notes therefore also require the
    // comparison data run to be deterministic with other criteria beside it.
    const CriterionResult alone = criteria::FindCriterion(names[i])->run(input);
    QCOMPARE(results[i].name, names[i]);
    QCOMPARE(results[i].retain, alone.retain);
    QCOMPARE(results[i].values, alone.values);
    QCOMPARE(results[i].note, alone.note);
  }
}

void TestRetentionCriteria::tableNamesEachCriterionOnce() {
  std::vector<std::string> names;
  for (const criteria::CriterionEntry& entry : criteria::CriteriaTable()) {
    QVERIFY(!entry.reference.empty());
    QVERIFY(!entry.description.empty());
    // FindCriterion must return the table's own entry, compared by address, not a copy.
    QCOMPARE(criteria::FindCriterion(entry.name), &entry);
    names.emplace_back(entry.name);
  }
  // Each of these seven names appears in the table exactly once.
  for (const char* name : {"kaiser", "map", "map4", "ekc", "oc", "af", "cd"}) {
    QCOMPARE(std::count(names.begin(), names.end(), name), std::ptrdiff_t(1));
  }
  QCOMPARE(criteria::FindCriterion("scree"), nullptr);
  const std::vector<std::string> unknown{"scree"};
  // An unknown name makes RunCriteria throw rather than return a result without a number.
  QVERIFY_THROWS_EXCEPTION(std::invalid_argument, criteria::RunCriteria(unknown, criteria::CriteriaInput{}));
}

void TestRetentionCriteria::missingInputGivesNoteNotNumber_data() {
  QTest::addColumn<bool>("eigenvalues");
  QTest::addColumn<bool>("matrix");
  QTest::addColumn<bool>("randomMeans");
  QTest::addColumn<QStringList>("undecided");
  // With eigenvalues, matrix and random means all given, only "cd" stays undecided, since no raw
  // columns are given.
  QTest::newRow("everything") << true << true << true << QStringList{"cd"};
  QTest::newRow("eigenvalues and random means")
      << true << false << true << QStringList{"map", "map4", "smt", "hull", "cd"};
  // Without random means, optimal coordinates and the acceleration factor cannot decide. Kaiser,
  // empirical Kaiser and MAP still can.
  QTest::newRow("no random means") << true << true << false << QStringList{"oc", "af", "cd"};
  QTest::newRow("nothing") << false << false << false
                           << QStringList{"kaiser", "map", "map4", "ekc", "oc", "af", "smt", "hull", "cd"};
}

void TestRetentionCriteria::missingInputGivesNoteNotNumber() {
  QFETCH(bool, eigenvalues);
  QFETCH(bool, matrix);
  QFETCH(bool, randomMeans);
  QFETCH(QStringList, undecided);
  const analysis::SquareMatrix r = Structure(2, 4, 0.7, 0.0);
  criteria::CriteriaInput input;
  input.variables = r.size;
  input.subjects = 500;
  if (eigenvalues) input.eigenvalues = analysis::EigenvaluesOf(r);
  if (matrix) input.correlation = r;
  if (randomMeans) input.randomMeans = Values(std::size_t(r.size), 1.0);
  // Raw columns are never set; this text is given in their place.
  input.columnsMissing = "needs the raw scores";
  input.parallelRetained = 2;  // the Hull method looks at up to 3 factors
  std::vector<std::string> names;
  for (const criteria::CriterionEntry& entry : criteria::CriteriaTable()) names.emplace_back(entry.name);
  const std::vector<CriterionResult> results = criteria::RunCriteria(names, input);
  QCOMPARE(results.size(), names.size());
  for (std::size_t i = 0; i < results.size(); ++i) {
    QCOMPARE(results[i].name, names[i]);
    const bool open = undecided.contains(QString::fromStdString(names[i]));
    // An empty retain must occur exactly for the listed names, and each of those must carry a
    // note.
    QCOMPARE(!results[i].retain, open);
    if (open) QVERIFY2(!results[i].note.empty(), names[i].c_str());
    // Every result carries its reference, whether or not it decided.
    QVERIFY(!results[i].reference.empty());
  }
}

// Builds main without a QApplication. The moc output included next supplies the meta-object for
// the Q_OBJECT class declared in this .cpp.
QTEST_APPLESS_MAIN(TestRetentionCriteria)
#include "test_retention_criteria.moc"
