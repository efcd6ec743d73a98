#include <QtTest>

#include <Eigen/Cholesky>
#include <Eigen/Eigenvalues>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <vector>

#include "analysis/ordinal/bivariate_normal.h"
#include "analysis/ordinal/ordinal_column.h"
#include "analysis/ordinal/polychoric.h"
#include "analysis/ordinal/smoothing.h"
#include "analysis/simulation/mersenne_twister.h"
#include "analysis/simulation/normal_generator.h"

// Polychoric and tetrachoric correlations: closed forms for 2x2 tables,
// independent and perfectly dependent items, recovery of a known rho from
// discretised normal data, the problems reported, thread counts, and the
// smoothing of a matrix that is not positive definite.

using namespace velmora::ordinal;
using Columns = std::vector<std::vector<std::uint8_t>>;
using Problem = std::optional<PolychoricProblem>;

Q_DECLARE_METATYPE(Columns)
Q_DECLARE_METATYPE(std::vector<double>)
Q_DECLARE_METATYPE(std::vector<std::uint8_t>)

namespace {

constexpr std::uint8_t M = kMissingCategory;
const double kNaN = std::numeric_limits<double>::quiet_NaN();

Problem EstimateColumns(PolychoricEstimator& estimator, const Columns& columns, int threads = 1) {
  const std::vector<std::span<const std::uint8_t>> spans(columns.begin(), columns.end());
  return estimator.Estimate(spans, threads);
}

double PairRho(const Columns& columns) {
  PolychoricEstimator estimator(static_cast<int>(columns.size()));
  const Problem problem = EstimateColumns(estimator, columns);
  return problem ? kNaN : estimator.Correlation()(0, 1);
}

// Two items whose table is `counts` (row by row, `rows` x counts.size()/rows),
// the first item coded 0, 3, 6, ... so that unused codes must be dropped.
Columns ItemsOfTable(const std::vector<int>& counts, std::size_t rows) {
  const std::size_t columns = counts.size() / rows;
  Columns items(2);
  for (std::size_t m = 0; m < rows; ++m) {
    for (std::size_t l = 0; l < columns; ++l) {
      for (int c = 0; c < counts[m * columns + l]; ++c) {
        items[0].push_back(static_cast<std::uint8_t>(3 * m));
        items[1].push_back(static_cast<std::uint8_t>(l));
      }
    }
  }
  return items;
}

std::uint8_t Discretise(double x, const std::vector<double>& thresholds) {
  std::uint8_t category = 0;
  for (const double t : thresholds) category += x > t ? 1 : 0;
  return category;
}

// `rows` draws of a standard bivariate normal with correlation rho, cut at
// the thresholds given for each item.
Columns DiscretisedNormal(double rho, int rows, const std::vector<double>& first,
                          const std::vector<double>& second, std::uint64_t seed) {
  velmora::simulation::MersenneTwister64 bits(seed);
  velmora::simulation::NormalGenerator normal(bits);
  Columns items(2);
  for (int r = 0; r < rows; ++r) {
    const double x = normal();
    const double y = rho * x + std::sqrt(1.0 - rho * rho) * normal();
    items[0].push_back(Discretise(x, first));
    items[1].push_back(Discretise(y, second));
  }
  return items;
}

std::vector<double> WithInfinities(const std::vector<double>& thresholds) {
  std::vector<double> bounds{-std::numeric_limits<double>::infinity()};
  bounds.insert(bounds.end(), thresholds.begin(), thresholds.end());
  bounds.push_back(std::numeric_limits<double>::infinity());
  return bounds;
}

// The probability of cell (m - 1, l - 1) between the bounds a and b, and its
// derivative in rho (by Plackett's identity, differences of the density).
std::pair<double, double> Cell(const std::vector<double>& a, const std::vector<double>& b, std::size_t m,
                               std::size_t l, double rho) {
  const auto corners = [&](const auto& f) {
    return f(a[m], b[l], rho) - f(a[m - 1], b[l], rho) - f(a[m], b[l - 1], rho) + f(a[m - 1], b[l - 1], rho);
  };
  return {corners(BivariateNormalCdf), corners(BivariateNormalDensity)};
}

// The standard error of the maximum likelihood rho from `rows` rows cut at
// known thresholds: 1 / sqrt(rows * sum over cells of (dp/drho)^2 / p).
double StandardError(double rho, int rows, const std::vector<double>& first,
                     const std::vector<double>& second) {
  const std::vector<double> a = WithInfinities(first);
  const std::vector<double> b = WithInfinities(second);
  double information = 0.0;
  for (std::size_t m = 1; m < a.size(); ++m) {
    for (std::size_t l = 1; l < b.size(); ++l) {
      const auto [p, dp] = Cell(a, b, m, l, rho);
      information += dp * dp / p;
    }
  }
  return 1.0 / std::sqrt(rows * information);
}

// An item's codes renumbered over those its present rows use (a missing
// value stays M), and its thresholds from their proportions.
struct DenseItem {
  std::vector<std::uint8_t> codes;
  std::vector<double> thresholds;
};

DenseItem Densify(const std::vector<std::uint8_t>& column) {
  std::vector<double> counts(256);
  double present = 0.0;
  for (const std::uint8_t code : column) {
    if (code != M) {
      counts[code] += 1.0;
      present += 1.0;
    }
  }
  std::vector<std::uint8_t> renumbered(256, M);
  DenseItem item;
  double below = 0.0;
  std::uint8_t next = 0;
  for (std::size_t code = 0; code < M; ++code) {
    if (counts[code] == 0.0) continue;
    renumbered[code] = next++;
    below += counts[code];
    if (below < present) item.thresholds.push_back(NormalQuantile(below / present));
  }
  for (const std::uint8_t code : column) item.codes.push_back(renumbered[code]);
  return item;
}

// The maximum likelihood rho of two items by plain bisection of the score
// (sum of n dp/drho / p over the cells), written out here from the
// distribution functions: a second way to the estimate, to about 1e-15.
double BisectedRho(const std::vector<std::uint8_t>& first, const std::vector<std::uint8_t>& second) {
  const DenseItem dx = Densify(first);
  const DenseItem dy = Densify(second);
  const std::vector<std::uint8_t>& x = dx.codes;
  const std::vector<std::uint8_t>& y = dy.codes;
  const std::vector<double> a = WithInfinities(dx.thresholds);
  const std::vector<double> b = WithInfinities(dy.thresholds);
  std::vector<std::vector<double>> table(a.size() - 1, std::vector<double>(b.size() - 1));
  for (std::size_t r = 0; r < x.size(); ++r) {
    if (x[r] != M && y[r] != M) table[x[r]][y[r]] += 1.0;
  }
  // Only a two-by-two table's empty cells are counted as 0.5.
  bool empty = false;
  for (const auto& row : table) empty = empty || std::count(row.begin(), row.end(), 0.0) > 0;
  empty = empty && table.size() == 2 && table.front().size() == 2;
  for (auto& row : table) std::replace(row.begin(), row.end(), 0.0, empty ? kEmptyCellCount : 0.0);
  const auto score = [&](double rho) {
    double sum = 0.0;
    for (std::size_t m = 1; m < a.size(); ++m) {
      for (std::size_t l = 1; l < b.size(); ++l) {
        const auto [p, dp] = Cell(a, b, m, l, rho);
        sum += table[m - 1][l - 1] * dp / p;
      }
    }
    return sum;
  };
  double lower = -1.0 + 1e-9;
  double upper = 1.0 - 1e-9;
  for (int step = 0; step < 60; ++step) {
    const double middle = (lower + upper) / 2.0;
    (score(middle) > 0.0 ? lower : upper) = middle;
  }
  return (lower + upper) / 2.0;
}

// Items from one common factor with loadings 0.4 to 0.8, six categories, and
// about one value in twenty missing.
Columns FactorItems(int items, int rows, std::uint64_t seed) {
  velmora::simulation::MersenneTwister64 bits(seed);
  velmora::simulation::NormalGenerator normal(bits);
  const std::vector<double> thresholds{-1.5, -0.7, 0.0, 0.6, 1.4};
  Columns columns(static_cast<std::size_t>(items));
  for (int r = 0; r < rows; ++r) {
    const double factor = normal();
    for (int i = 0; i < items; ++i) {
      const double loading = 0.4 + 0.4 * i / std::max(items - 1, 1);
      const double value = loading * factor + std::sqrt(1.0 - loading * loading) * normal();
      const bool missing = normal.OpenUnitUniform() < 0.05;
      columns[static_cast<std::size_t>(i)].push_back(missing ? M : Discretise(value, thresholds));
    }
  }
  return columns;
}

bool SameBits(const Eigen::MatrixXd& a, const Eigen::MatrixXd& b) {
  return a.rows() == b.rows() && a.cols() == b.cols() &&
         std::memcmp(a.data(), b.data(), static_cast<std::size_t>(a.size()) * sizeof(double)) == 0;
}

}  // namespace

class TestPolychoric : public QObject {
  Q_OBJECT

 private slots:
  void codeOrdinal_data();
  void codeOrdinal();
  void tetrachoricOfMedianSplits_data();
  void tetrachoricOfMedianSplits();
  void perfectlyDependentItems_data();
  void perfectlyDependentItems();
  void independentItemsGiveZero_data();
  void independentItemsGiveZero();
  void recoversKnownRho_data();
  void recoversKnownRho();
  void everyPairAgreesWithBisection();
  void rowsMissingInOneItemLeaveThePairAlone();
  void problemsAreReported_data();
  void problemsAreReported();
  void malformedColumnsAreRefused();
  void sameBitsOnAnyThreadCount();
  void smoothingOfEquicorrelation_data();
  void smoothingOfEquicorrelation();
  void smoothingKeepsAUnitDiagonal();
};

void TestPolychoric::codeOrdinal_data() {
  QTest::addColumn<std::vector<double>>("values");
  QTest::addColumn<bool>("ordinal");
  QTest::addColumn<std::vector<double>>("levels");
  QTest::addColumn<std::vector<std::uint8_t>>("categories");
  QTest::newRow("likert with a gap") << std::vector<double>{5, 1, kNaN, 5, 2} << true
                                     << std::vector<double>{1, 2, 5}
                                     << std::vector<std::uint8_t>{2, 0, M, 2, 1};
  QTest::newRow("fractions and negatives")
      << std::vector<double>{0.5, -1.25, 0.5, 0.0} << true << std::vector<double>{-1.25, 0.0, 0.5}
      << std::vector<std::uint8_t>{2, 0, 2, 1};
  QTest::newRow("all missing") << std::vector<double>{kNaN, kNaN} << true << std::vector<double>{}
                               << std::vector<std::uint8_t>{M, M};
  std::vector<double> twenty;
  std::vector<std::uint8_t> twentyCodes;
  for (int i = 19; i >= 0; --i) {
    twenty.push_back(i * 10.0);
    twentyCodes.push_back(static_cast<std::uint8_t>(i));
  }
  std::vector<double> twentyLevels(twenty.rbegin(), twenty.rend());
  QTest::newRow("twenty values") << twenty << true << twentyLevels << twentyCodes;
  twenty.push_back(7.0);
  QTest::newRow("twenty-one values") << twenty << false << std::vector<double>{}
                                     << std::vector<std::uint8_t>{};
}

void TestPolychoric::codeOrdinal() {
  QFETCH(std::vector<double>, values);
  QFETCH(bool, ordinal);
  QFETCH(std::vector<double>, levels);
  QFETCH(std::vector<std::uint8_t>, categories);
  const std::optional<OrdinalColumn> column = CodeOrdinal(values);
  QCOMPARE(column.has_value(), ordinal);
  if (!column) return;
  QCOMPARE(column->levels, levels);
  QCOMPARE(column->categories, categories);
}

void TestPolychoric::tetrachoricOfMedianSplits_data() {
  QTest::addColumn<int>("agree");     // each of the two cells where the items agree
  QTest::addColumn<int>("disagree");  // each of the two where they differ
  QTest::newRow("strong") << 40 << 10;
  QTest::newRow("negative") << 10 << 40;
  QTest::newRow("none") << 25 << 25;
  QTest::newRow("weak") << 30 << 20;
  QTest::newRow("almost opposite") << 1 << 49;
}

// With both items split at their medians the likelihood has its maximum
// where Phi2(0, 0, rho) = (a + d) / (2n), so rho = sin(pi/2 (a + d - b - c) / n).
void TestPolychoric::tetrachoricOfMedianSplits() {
  QFETCH(int, agree);
  QFETCH(int, disagree);
  const double expected = std::sin(std::numbers::pi / 2.0 * (agree - disagree) / (agree + disagree));
  const double rho = PairRho(ItemsOfTable({agree, disagree, disagree, agree}, 2));
  QVERIFY2(std::abs(rho - expected) <= 1e-10,
           qPrintable(QString("%1, expected %2").arg(rho, 0, 'g', 17).arg(expected, 0, 'g', 17)));
}

void TestPolychoric::perfectlyDependentItems_data() {
  QTest::addColumn<int>("categories");
  QTest::addColumn<int>("perCategory");
  QTest::addColumn<double>("sign");
  QTest::newRow("two categories") << 2 << 50 << 1.0;
  QTest::newRow("two categories, reversed") << 2 << 50 << -1.0;
  QTest::newRow("two categories, few rows") << 2 << 7 << 1.0;
  QTest::newRow("five categories") << 5 << 40 << 1.0;
  QTest::newRow("five categories, reversed") << 5 << 40 << -1.0;
}

// In a 2x2 table every empty cell counts 0.5, so the estimate stays inside
// (-1, 1): for n rows at the medians sin(pi/2 n / (n + 1)) = cos(pi / (n + 1)),
// 0.999516 for n = 100. Five categories are taken as they are: items that
// never disagree in order give the end of the search's bracket, within
// 1e-9 of +-1. Reversing one item only turns the sign.
void TestPolychoric::perfectlyDependentItems() {
  QFETCH(int, categories);
  QFETCH(int, perCategory);
  QFETCH(double, sign);
  const auto size = static_cast<std::size_t>(categories);
  std::vector<int> counts(size * size, 0);
  std::vector<int> reversed = counts;
  for (std::size_t m = 0; m < size; ++m) {
    counts[m * size + m] = perCategory;
    reversed[m * size + size - 1 - m] = perCategory;
  }
  const Columns items = ItemsOfTable(sign > 0 ? counts : reversed, size);
  PolychoricEstimator estimator(2);
  QVERIFY(!EstimateColumns(estimator, items));
  QCOMPARE(estimator.CorrectedPairs(), categories == 2 ? 1 : 0);
  const double rho = estimator.Correlation()(0, 1);
  QVERIFY2(std::isfinite(rho) && std::abs(rho) <= 1.0, qPrintable(QString::number(rho, 'g', 17)));
  if (categories > 2) QVERIFY2(sign * rho >= 1.0 - 1e-9, qPrintable(QString::number(rho, 'g', 17)));
  if (categories == 2) {
    const double expected = sign * std::cos(std::numbers::pi / (2.0 * perCategory + 1.0));
    QVERIFY2(std::abs(rho - expected) <= 1e-10,
             qPrintable(QString("%1, expected %2").arg(rho, 0, 'g', 17).arg(expected, 0, 'g', 17)));
  }
  // Without a correction the score has no root to bisect for.
  if (categories > 2) return;
  // The corrected cells far off the diagonal have probabilities near 1e-8,
  // which the distribution function holds to an absolute 1e-16 only: the
  // score, and so rho, are that much less exact.
  const double bisected = BisectedRho(items[0], items[1]);
  QVERIFY2(std::abs(rho - bisected) <= 1e-8,
           qPrintable(QString("%1, bisection %2").arg(rho, 0, 'g', 17).arg(bisected, 0, 'g', 17)));
  const double mirrored = PairRho(ItemsOfTable(sign > 0 ? reversed : counts, size));
  QVERIFY2(std::abs(rho + mirrored) <= 1e-8,
           qPrintable(QString("%1 and %2").arg(rho, 0, 'g', 17).arg(mirrored, 0, 'g', 17)));
}

void TestPolychoric::independentItemsGiveZero_data() {
  QTest::addColumn<std::vector<int>>("first");  // the items' margins, in rows
  QTest::addColumn<std::vector<int>>("second");
  QTest::newRow("3 x 4") << std::vector<int>{1, 2, 3} << std::vector<int>{2, 1, 4, 1};
  QTest::newRow("2 x 2, off the medians") << std::vector<int>{1, 4} << std::vector<int>{3, 5};
  QTest::newRow("5 x 2, skewed") << std::vector<int>{9, 1, 1, 2, 7} << std::vector<int>{1, 3};
}

// A table that is the product of its margins: the score at rho = 0 is a
// product of sums of phi differences that telescope to 0.
void TestPolychoric::independentItemsGiveZero() {
  QFETCH(std::vector<int>, first);
  QFETCH(std::vector<int>, second);
  std::vector<int> counts;
  for (const int a : first) {
    for (const int b : second) counts.push_back(a * b);
  }
  PolychoricEstimator estimator(2);
  QVERIFY(!EstimateColumns(estimator, ItemsOfTable(counts, first.size())));
  QCOMPARE(estimator.CorrectedPairs(), 0);
  QVERIFY2(std::abs(estimator.Correlation()(0, 1)) <= 1e-12,
           qPrintable(QString::number(estimator.Correlation()(0, 1), 'g', 17)));
}

void TestPolychoric::recoversKnownRho_data() {
  QTest::addColumn<double>("rho");
  QTest::addColumn<std::vector<double>>("first");
  QTest::addColumn<std::vector<double>>("second");
  QTest::addColumn<int>("seed");
  const std::vector<double> five{-1.0, -0.2, 0.5, 1.3};
  const std::vector<double> fiveSkewed{-0.6, 0.1, 0.8, 1.6};
  QTest::newRow("0.5, five categories") << 0.5 << five << fiveSkewed << 1;
  QTest::newRow("-0.3, five categories") << -0.3 << five << fiveSkewed << 2;
  QTest::newRow("0.8, five by two") << 0.8 << five << std::vector<double>{0.4} << 3;
  QTest::newRow("0.6, tetrachoric") << 0.6 << std::vector<double>{-0.5} << std::vector<double>{0.9} << 4;
}

// Discretised bivariate normal data: the estimate lies within 3 standard
// errors of the rho drawn from, and agrees with a plain bisection of the score.
void TestPolychoric::recoversKnownRho() {
  QFETCH(double, rho);
  QFETCH(std::vector<double>, first);
  QFETCH(std::vector<double>, second);
  QFETCH(int, seed);
  const int rows = 5000;
  const Columns items = DiscretisedNormal(rho, rows, first, second, static_cast<std::uint64_t>(seed));
  const double estimate = PairRho(items);
  const double error = StandardError(rho, rows, first, second);
  QVERIFY2(std::abs(estimate - rho) <= 3.0 * error,
           qPrintable(QString("%1, drawn from %2, standard error %3").arg(estimate).arg(rho).arg(error)));
  const double bisected = BisectedRho(items[0], items[1]);
  QVERIFY2(std::abs(estimate - bisected) <= 1e-12,
           qPrintable(QString("%1, bisection %2").arg(estimate, 0, 'g', 17).arg(bisected, 0, 'g', 17)));
}

// Questionnaire-like items with missing values: each pair's table from the
// rows where both are present, each item's thresholds from all its own.
void TestPolychoric::everyPairAgreesWithBisection() {
  const Columns items = FactorItems(6, 400, 5);
  PolychoricEstimator estimator(6);
  QVERIFY(!EstimateColumns(estimator, items));
  for (std::size_t i = 0; i < items.size(); ++i) {
    for (std::size_t j = i + 1; j < items.size(); ++j) {
      const double estimate = estimator.Correlation()(Eigen::Index(i), Eigen::Index(j));
      const double bisected = BisectedRho(items[i], items[j]);
      QVERIFY2(std::abs(estimate - bisected) <= 1e-12, qPrintable(QString("items %1 and %2: %3, bisection %4")
                                                                      .arg(i)
                                                                      .arg(j)
                                                                      .arg(estimate, 0, 'g', 17)
                                                                      .arg(bisected, 0, 'g', 17)));
    }
  }
}

// Rows where one item is missing count in the other items' thresholds but in
// no table of the missing item: repeating every row with item 1 missing
// keeps every proportion, so no estimate changes, while the pairs' rows do.
void TestPolychoric::rowsMissingInOneItemLeaveThePairAlone() {
  Columns items = FactorItems(3, 600, 11);
  for (auto& item : items) {
    for (std::uint8_t& code : item) code = code == M ? 0 : code;  // complete to begin with
  }
  PolychoricEstimator estimator(3);
  QVERIFY(!EstimateColumns(estimator, items));
  const Eigen::MatrixXd once = estimator.Correlation();
  const std::size_t completeRows = items[0].size();
  for (std::size_t r = 0; r < completeRows; ++r) {
    items[0].push_back(items[0][r]);
    items[1].push_back(M);
    items[2].push_back(items[2][r]);
  }
  QVERIFY(!EstimateColumns(estimator, items));
  QVERIFY((estimator.Correlation() - once).cwiseAbs().maxCoeff() <= 1e-9);
  QCOMPARE(estimator.FewestPairRows(), completeRows);
  QCOMPARE(estimator.MostPairRows(), 2 * completeRows);
}

void TestPolychoric::problemsAreReported_data() {
  QTest::addColumn<Columns>("columns");
  QTest::addColumn<bool>("expected");
  QTest::addColumn<int>("reason");
  QTest::addColumn<int>("item");
  QTest::addColumn<int>("other");
  QTest::addColumn<int>("rows");
  using Reason = PolychoricProblem::Reason;
  QTest::newRow("one category") << Columns{{0, 1, 2, 1}, {4, 4, M, 4}, {0, 1, 0, 1}} << true
                                << int(Reason::OneCategory) << 1 << -1 << 3;
  QTest::newRow("all missing") << Columns{{M, M, M}, {0, 1, 0}} << true << int(Reason::OneCategory) << 0 << -1
                               << 0;
  QTest::newRow("two rows in common") << Columns{{0, 1, 0, 1, 0, 1}, {0, 1, 1, 1, 0, 0}, {1, 0, M, M, M, M}}
                                      << true << int(Reason::FewPairRows) << 0 << 2 << 2;
  QTest::newRow("three rows in common")
      << Columns{{0, 1, 0, 1, 0, 1}, {0, 1, 1, 1, 0, 0}, {1, 0, 1, M, M, M}} << false << 0 << 0 << 0 << 0;
}

void TestPolychoric::problemsAreReported() {
  QFETCH(Columns, columns);
  QFETCH(bool, expected);
  QFETCH(int, reason);
  QFETCH(int, item);
  QFETCH(int, other);
  QFETCH(int, rows);
  PolychoricEstimator estimator(static_cast<int>(columns.size()));
  const Problem problem = EstimateColumns(estimator, columns, 2);
  QCOMPARE(problem.has_value(), expected);
  if (!problem) {
    QVERIFY(estimator.Correlation().allFinite());
    return;
  }
  QCOMPARE(int(problem->reason), reason);
  QCOMPARE(problem->item, item);
  QCOMPARE(problem->other, other);
  QCOMPARE(problem->rows, static_cast<std::size_t>(rows));
  QVERIFY(estimator.Correlation().array().isNaN().all());  // no stale matrix to be read by mistake
}

void TestPolychoric::malformedColumnsAreRefused() {
  PolychoricEstimator estimator(2);
  QVERIFY_THROWS_EXCEPTION(std::invalid_argument, EstimateColumns(estimator, Columns{{0, 1}}));
  QVERIFY_THROWS_EXCEPTION(std::invalid_argument, EstimateColumns(estimator, Columns{{0, 1}, {0, 1, 0}}));
  QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                           EstimateColumns(estimator, Columns{{0, 1}, {0, kMostCategories}}));
}

// Pairs are handed out to threads as they come free; each pair's result
// depends on its own table alone. Reusing the estimator for other data in
// between leaves nothing behind.
void TestPolychoric::sameBitsOnAnyThreadCount() {
  const Columns items = FactorItems(9, 400, 7);
  PolychoricEstimator estimator(9);
  QVERIFY(!EstimateColumns(estimator, items, 1));
  const Eigen::MatrixXd single = estimator.Correlation();
  const int corrected = estimator.CorrectedPairs();
  QVERIFY(single.minCoeff() > 0.0);  // the common factor shows in every pair
  QVERIFY(!EstimateColumns(estimator, FactorItems(9, 300, 8), 3));
  QVERIFY(!SameBits(estimator.Correlation(), single));
  QVERIFY(!EstimateColumns(estimator, items, 3));
  QVERIFY(SameBits(estimator.Correlation(), single));
  QCOMPARE(estimator.CorrectedPairs(), corrected);
}

void TestPolychoric::smoothingOfEquicorrelation_data() {
  QTest::addColumn<double>("r");
  QTest::addColumn<bool>("applied");
  QTest::newRow("indefinite") << -0.6 << true;
  QTest::newRow("positive, below the floor") << -0.4999999996 << true;
  QTest::newRow("positive definite") << 0.3 << false;
  QTest::newRow("just above the floor") << -0.49999999 << false;
}

// The 3x3 equicorrelation matrix has eigenvalues 1 + 2r (once) and 1 - r
// (twice). Raising the first to the floor and rescaling to a unit diagonal
// gives r' = (l1 - l2) / (l1 + 2 l2): the rescaling to a trace of 3 cancels.
void TestPolychoric::smoothingOfEquicorrelation() {
  QFETCH(double, r);
  QFETCH(bool, applied);
  Eigen::MatrixXd matrix = Eigen::MatrixXd::Constant(3, 3, r);
  matrix.diagonal().setOnes();
  const Eigen::MatrixXd before = matrix;
  const Smoothing outcome = SmoothToPositiveDefinite(matrix);
  QCOMPARE(outcome.applied, applied);
  QVERIFY(std::abs(outcome.smallestBefore - std::min(1.0 + 2.0 * r, 1.0 - r)) <= 1e-15);
  if (!applied) {
    QVERIFY(SameBits(matrix, before));
    return;
  }
  const double l1 = kSmoothingFloor;
  const double l2 = 1.0 - r;
  const double expected = (l1 - l2) / (l1 + 2.0 * l2);
  for (int i = 0; i < 3; ++i) {
    QCOMPARE(matrix(i, i), 1.0);
    for (int j = 0; j < 3; ++j) {
      if (i != j)
        QVERIFY2(std::abs(matrix(i, j) - expected) <= 1e-14,
                 qPrintable(QString::number(matrix(i, j), 'g', 17)));
    }
  }
  QCOMPARE(Eigen::LLT<Eigen::MatrixXd>(matrix).info(), Eigen::Success);
}

// A matrix with no closed form: unit diagonal, symmetric, positive definite
// after, and the smallest eigenvalue reported.
void TestPolychoric::smoothingKeepsAUnitDiagonal() {
  Eigen::MatrixXd matrix(4, 4);
  matrix << 1.0, 0.9, 0.9, 0.1,  //
      0.9, 1.0, 0.3, 0.5,        //
      0.9, 0.3, 1.0, -0.2,       //
      0.1, 0.5, -0.2, 1.0;
  const double smallest = Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd>(matrix).eigenvalues()(0);
  QVERIFY(smallest < 0.0);
  const Smoothing outcome = SmoothToPositiveDefinite(matrix);
  QVERIFY(outcome.applied);
  QCOMPARE(outcome.smallestBefore, smallest);
  QVERIFY(matrix.diagonal().isOnes(0.0));
  QVERIFY(SameBits(matrix, matrix.transpose()));
  QCOMPARE(Eigen::LLT<Eigen::MatrixXd>(matrix).info(), Eigen::Success);
  QVERIFY(Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd>(matrix).eigenvalues()(0) > 0.0);
  QVERIFY(matrix.cwiseAbs().maxCoeff() <= 1.0);
}

QTEST_APPLESS_MAIN(TestPolychoric)
#include "test_polychoric.moc"
