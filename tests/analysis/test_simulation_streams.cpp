/*
 * Checks the simulation of eigenvalue estimates for study sizes and the two cross-product
 * accumulators it is built on. The floating-point CrossProductAccumulator is checked against
 * direct sums, and WholeCrossProducts against exact 64-bit sums and against correlations computed
 * with Eigen. In both, the accumulator built with false must give the same bits as the default
 * one. The simulation itself must draw streams that follow from seed and size, return eigenvalues
 * that fit a correlation matrix, repeat bit for bit, ignore the thread count, and refuse
 * impossible sizes. Each slot with a _data companion runs once per row added there.
 */
#include <QtTest>

#include <Eigen/Dense>
#include <cmath>
#include <random>
#include <stdexcept>
#include <vector>

#include "analysis/simulation/cross_product.h"
#include "analysis/simulation/whole_cross_product.h"
#include "tools/generator/grid_simulation.h"

using velmora::generator::EigenvalueEstimates;
using velmora::generator::SimulateStudies;
using velmora::generator::SimulateStudy;
using velmora::generator::SimulationSettings;
using velmora::generator::StudyStream;
using velmora::simulation::CrossProductAccumulator;
using velmora::simulation::StudySize;
using velmora::simulation::WholeCrossProducts;

// The simulation of study sizes: its arithmetic, its random streams and its
// independence of the thread layout.
class TestSimulationStreams : public QObject {
  Q_OBJECT

 private slots:
  void crossProductsMatchDirectSums_data();
  void crossProductsMatchDirectSums();
  void wholeCrossProductsAreExact_data();
  void wholeCrossProductsAreExact();
  void streamsDependOnSeedAndSize();
  void estimatesAreCorrelationEigenvalues();
  void repeatedRunsGiveTheSameBits();
  void resultsIgnoreTheThreadCount();
  void rejectsImpossibleStudies();
};

// Rows are chosen around the batch size: 37 rows at 32 a batch end with a batch of 5, and 100 rows
// at 7 a batch give 14 full batches and one of 2.
void TestSimulationStreams::crossProductsMatchDirectSums_data() {
  QTest::addColumn<int>("columns");
  QTest::addColumn<int>("rows");
  QTest::addColumn<int>("batch");
  QTest::newRow("padded to a tile") << 5 << 37 << 32;
  QTest::newRow("one row at a time") << 10 << 9 << 1;
  QTest::newRow("several tiles") << 23 << 100 << 7;
}

void TestSimulationStreams::crossProductsMatchDirectSums() {
  QFETCH(int, columns);
  QFETCH(int, rows);
  QFETCH(int, batch);
  CrossProductAccumulator products(static_cast<std::size_t>(columns));
  // Width is the row stride of every block handed to AddRows and of the Sums matrix; the check
  // holds it to a whole number of kTile and at least the column count.
  const std::size_t w = products.Width();
  QVERIFY(w % CrossProductAccumulator::kTile == 0 && w >= static_cast<std::size_t>(columns));
  std::mt19937_64 bits(3);
  std::normal_distribution<double> normal;
  // Only the first `columns` entries of each row are filled, so the padding up to the width stays
  // zero.
  std::vector<double> data(static_cast<std::size_t>(rows) * w, 0.0);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c)
      data[static_cast<std::size_t>(r) * w + static_cast<std::size_t>(c)] = normal(bits);
  }
  // Built with false, this accumulator must not use wide vectors, as the next check confirms, and
  // it serves as the reference for the default one.
  CrossProductAccumulator narrow(static_cast<std::size_t>(columns), false);
  QVERIFY(!narrow.UsesWideVectors());
  for (int first = 0; first < rows; first += batch) {
    // The min trims the last batch, e.g. 37 rows at 32 a batch give 32 and then 5.
    const auto count = static_cast<std::size_t>(std::min(batch, rows - first));
    products.AddRows(data.data() + static_cast<std::size_t>(first) * w, count);
    narrow.AddRows(data.data() + static_cast<std::size_t>(first) * w, count);
  }
  // Wide vectors (where the processor has them) change nothing, bit for bit.
  QVERIFY(products.Sums() == narrow.Sums());
  QVERIFY(products.ColumnSums() == narrow.ColumnSums());
  // Naive sums over each column and each pair j <= i; Sums is read at i * w + j, with the padded
  // width as its stride. The tolerance grows with the row count, since each sum has that many
  // terms.
  for (std::size_t i = 0; i < static_cast<std::size_t>(columns); ++i) {
    double columnSum = 0;
    for (int r = 0; r < rows; ++r) columnSum += data[static_cast<std::size_t>(r) * w + i];
    QVERIFY(std::abs(products.ColumnSums()[i] - columnSum) < 1e-12 * rows);
    for (std::size_t j = 0; j <= i; ++j) {
      double sum = 0;
      for (int r = 0; r < rows; ++r)
        sum += data[static_cast<std::size_t>(r) * w + i] * data[static_cast<std::size_t>(r) * w + j];
      if (std::abs(products.Sums()[i * w + j] - sum) > 1e-12 * rows)
        QFAIL(qPrintable(QString("entry %1,%2").arg(i).arg(j)));
    }
  }
}

// Each row gives the column count, the row count and the largest value drawn, which runs from 0 up
// to that range.
void TestSimulationStreams::wholeCrossProductsAreExact_data() {
  QTest::addColumn<int>("columns");
  QTest::addColumn<int>("rows");
  QTest::addColumn<int>("range");
  QTest::newRow("items, a block and a part") << 25 << 300 << 5;
  QTest::newRow("one row short of a block") << 3 << 255 << 1;
  // Every value at the largest range allowed: each block's 32-bit sums at
  // their largest, and the sums over all rows far beyond 32 bits.
  QTest::newRow("largest range, many rows") << 4 << 1'000'000 << int(WholeCrossProducts::kMostRange);
}

void TestSimulationStreams::wholeCrossProductsAreExact() {
  QFETCH(int, columns);
  QFETCH(int, rows);
  QFETCH(int, range);
  // Fits bounds the range by kMostRange and the rows times the range by kMostRowsTimesRange.
  // Raising either one just past its bound must fail, e.g. at range 5, kMostRowsTimesRange / 5 + 1
  // rows.
  QVERIFY(WholeCrossProducts::Fits(rows, range));
  QVERIFY(!WholeCrossProducts::Fits(rows, WholeCrossProducts::kMostRange + 1));
  QVERIFY(!WholeCrossProducts::Fits(WholeCrossProducts::kMostRowsTimesRange / range + 1, range));
  const auto v = static_cast<std::size_t>(columns);
  const auto n = static_cast<std::size_t>(rows);
  // Columns are filled in place through Column(c) as int16 values, and Sum runs only after every
  // column is written.
  WholeCrossProducts products(v, n);
  WholeCrossProducts narrow(v, n, false);
  QVERIFY(!narrow.UsesWideVectors());
  // The first column all at the top of the range but for one row, so that
  // the largest products are summed; the others drawn at random.
  std::mt19937_64 bits(5);
  std::uniform_int_distribution<int> value(0, range);
  for (std::size_t c = 0; c < v; ++c) {
    for (std::size_t r = 0; r < n; ++r) {
      // The single zero in column 0 keeps that column from being constant, so its centred norm is
      // not zero and the direct correlation below has no division by zero.
      const auto x = static_cast<std::int16_t>(c == 0 ? (r == 1 ? 0 : range) : value(bits));
      products.Column(c)[r] = x;
      narrow.Column(c)[r] = x;
    }
  }
  // The results are read only after Sum, both from the default accumulator and from the one
  // without wide vectors.
  products.Sum();
  narrow.Sum();
  // The sums by their definition, row after row, in 64-bit integers; wide
  // vectors (where the processor has them) change nothing.
  Eigen::MatrixXd correlation = Eigen::MatrixXd::Zero(columns, columns);
  products.Correlation(correlation);
  for (std::size_t i = 0; i < v; ++i) {
    std::int64_t columnSum = 0;
    for (std::size_t r = 0; r < n; ++r) columnSum += products.Column(i)[r];
    QCOMPARE(products.ColumnSum(i), columnSum);
    QCOMPARE(narrow.ColumnSum(i), columnSum);
    for (std::size_t j = 0; j <= i; ++j) {
      std::int64_t sum = 0;
      // Widening to 64 bits before the multiply keeps each product and the running sum exact.
      for (std::size_t r = 0; r < n; ++r) sum += std::int64_t{products.Column(i)[r]} * products.Column(j)[r];
      QCOMPARE(products.Sum(i, j), sum);
      QCOMPARE(narrow.Sum(i, j), sum);
    }
  }
  // The correlations agree with those of the values taken as doubles.
  Eigen::MatrixXd data(rows, columns);
  for (std::size_t c = 0; c < v; ++c) {
    for (std::size_t r = 0; r < n; ++r) data(Eigen::Index(r), Eigen::Index(c)) = products.Column(c)[r];
  }
  // The direct correlation centres each column and divides the cross products by the product of
  // the column norms.
  const Eigen::MatrixXd centred = data.rowwise() - data.colwise().mean();
  const Eigen::VectorXd norms = centred.colwise().norm();
  const Eigen::MatrixXd direct = (centred.transpose() * centred).cwiseQuotient(norms * norms.transpose());
  for (Eigen::Index i = 0; i < columns; ++i) {
    // The diagonal must be exactly 1.0; only the strictly lower triangle is compared with a
    // tolerance.
    QCOMPARE(correlation(i, i), 1.0);
    for (Eigen::Index j = 0; j < i; ++j) QVERIFY(std::abs(correlation(i, j) - direct(i, j)) < 1e-12);
  }
}

void TestSimulationStreams::streamsDependOnSeedAndSize() {
  // Only the first draw of each stream is compared.
  const auto first = [](std::uint64_t seed, StudySize size) { return StudyStream(seed, size)(); };
  QCOMPARE(first(1, {5, 100}), first(1, {5, 100}));
  QVERIFY(first(1, {5, 100}) != first(2, {5, 100}));
  QVERIFY(first(1, {5, 100}) != first(1, {10, 100}));
  QVERIFY(first(1, {5, 100}) != first(1, {5, 150}));
  // This seed differs from 1 only in its upper 32 bits, so the stream must depend on all 64 bits
  // of the seed.
  QVERIFY(first(1, {5, 100}) != first(std::uint64_t{1} << 32 | 1, {5, 100}));
}

void TestSimulationStreams::estimatesAreCorrelationEigenvalues() {
  // A correlation matrix's eigenvalues are non-negative and sum to its
  // size, so their means do too; they come largest first.
  for (const StudySize size : {StudySize{5, 100}, StudySize{40, 40}, StudySize{30, 200}}) {
    // The size's first field is the variable count, which sets how many eigenvalues come back.
    const EigenvalueEstimates e = SimulateStudy({17, 50}, size);
    QCOMPARE(e.size, size);
    QCOMPARE(e.mean.size(), static_cast<std::size_t>(size.variables));
    double sum = 0;
    for (std::size_t p = 0; p < e.mean.size(); ++p) {
      sum += e.mean[p];
      QVERIFY(e.mean[p] > -1e-12);
      QVERIFY(e.standardError[p] >= 0);
      if (p > 0) QVERIFY(e.mean[p] <= e.mean[p - 1]);
    }
    QVERIFY(std::abs(sum - size.variables) < 1e-9);
    // The means sum to the variable count and come sorted, so unless they are all 1 the first lies
    // above 1 and the last below it.
    QVERIFY(e.mean.front() > 1.0 && e.mean.back() < 1.0);
  }
}

void TestSimulationStreams::repeatedRunsGiveTheSameBits() {
  // Identical settings and size must give equal vectors under ==, so every bit matches; changing
  // only the first settings value from 5 to 6 must change the means.
  const EigenvalueEstimates a = SimulateStudy({5, 30}, {15, 150});
  const EigenvalueEstimates b = SimulateStudy({5, 30}, {15, 150});
  const EigenvalueEstimates c = SimulateStudy({6, 30}, {15, 150});
  QVERIFY(a.mean == b.mean && a.standardError == b.standardError);
  QVERIFY(a.mean != c.mean);
}

void TestSimulationStreams::resultsIgnoreTheThreadCount() {
  // Two sizes share 5 variables and differ only in the second field, so results must follow the
  // whole size and not the variable count alone.
  const std::vector<StudySize> sizes{{5, 100}, {10, 150}, {15, 100}, {20, 200}, {25, 100}, {5, 300}};
  const SimulationSettings settings{4, 20};
  const std::vector<EigenvalueEstimates> one = SimulateStudies(settings, sizes, 1);
  QCOMPARE(one.size(), sizes.size());
  // For 2, 3 and 8 threads, each result must sit at the index of its size and match the
  // single-thread run bit for bit.
  for (const int threads : {2, 3, 8}) {
    const std::vector<EigenvalueEstimates> many = SimulateStudies(settings, sizes, threads);
    for (std::size_t k = 0; k < sizes.size(); ++k) {
      QCOMPARE(many[k].size, sizes[k]);
      QVERIFY(many[k].mean == one[k].mean && many[k].standardError == one[k].standardError);
    }
  }
  // Each size simulated alone must also match its place in the batch run.
  for (std::size_t k = 0; k < sizes.size(); ++k) {
    const EigenvalueEstimates alone = SimulateStudy(settings, sizes[k]);
    QVERIFY(alone.mean == one[k].mean && alone.standardError == one[k].standardError);
  }
}

void TestSimulationStreams::rejectsImpossibleStudies() {
  // A single variable is refused, and so are these 20-variable sizes.
  QVERIFY_THROWS_EXCEPTION(std::invalid_argument, SimulateStudy({1, 10}, {1, 100}));
  QVERIFY_THROWS_EXCEPTION(std::invalid_argument, SimulateStudy({1, 10}, {20, 10}));
  // A valid size with settings {1, 1} is refused too, so the settings are checked as well as the
  // sizes.
  QVERIFY_THROWS_EXCEPTION(std::invalid_argument, SimulateStudy({1, 1}, {5, 100}));
  // One impossible size anywhere in the list makes the whole call throw.
  const std::vector<StudySize> sizes{{5, 100}, {0, 0}};
  QVERIFY_THROWS_EXCEPTION(std::invalid_argument, SimulateStudies({1, 10}, sizes, 2));
}

QTEST_APPLESS_MAIN(TestSimulationStreams)
#include "test_simulation_streams.moc"
