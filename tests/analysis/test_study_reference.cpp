/*
 * Tests the reference data drawn from a study's own columns. A column's draw must give uniform
 * orders under permutation and uniform, independent picks under resampling. Columns drawn one at a
 * time must lose their correlation and give the eigenvalues of independent data. Runs must repeat
 * bit for bit on any thread count, degenerate data must be refused once the redraws are spent, and
 * the correlation type must be chosen automatically. Chi-square checks against fixed 0.1% critical
 * values, with fixed seeds, decide the uniformity tests. The remaining checks compare simulated
 * means within a number of combined standard errors.
 */
#include <QtTest>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <numeric>

#include "analysis/base/input_error.h"
#include "analysis/input/ordinal_correlation.h"
#include "analysis/parallel/actual_eigenvalues.h"
#include "analysis/parallel/data_reference.h"
#include "analysis/parallel/random_eigenvalues.h"
#include "analysis/simulation/column_draw.h"
#include "tests/support/parallel_test_data.h"

// Reference data drawn from a study's own columns: the draws of a column
// (uniform orders, uniform picks), the reference eigenvalues they give
// against those of independent normal data, their reproducibility, the
// refusal of data that cannot give reference data sets, and the automatic
// choice of the correlation type.

using namespace velmora::analysis;
using velmora::simulation::MersenneTwister64;

namespace {

// A missing value inside columns; it must travel with the column's values through every draw.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Upper 0.1% points of the chi-square distribution by degrees of freedom.
double ChiSquareCritical(int degrees) {
  // Only the degrees used in this file are listed. at() throws std::out_of_range for any other, so
  // a row with a new bin count needs an entry here.
  static const std::map<int, double> critical = {{1, 10.828}, {2, 13.816},  {3, 16.266},
                                                 {6, 22.458}, {23, 49.728}, {24, 51.179}};
  return critical.at(degrees);
}

// Pearson's chi-square of observed counts against equal expected counts.
double ChiSquareOfCounts(const std::vector<long>& counts) {
  // The expected count is the mean count, and each cell adds (count - expected)^2 / expected.
  // Example: {40, 60} expects 50 each, giving 100/50 + 100/50 = 4.
  const double total = std::accumulate(counts.begin(), counts.end(), 0.0);
  const double expected = total / static_cast<double>(counts.size());
  double sum = 0.0;
  for (const long count : counts) {
    const double deviation = static_cast<double>(count) - expected;
    sum += deviation * deviation / expected;
  }
  return sum;
}

StudyColumns ColumnsOf(const DataTable& data) {
  // Transposes the row-major DataTable into one vector per variable, in column order.
  StudyColumns columns(static_cast<std::size_t>(data.names.size()));
  for (int r = 0; r < data.rows; ++r) {
    for (std::size_t c = 0; c < columns.size(); ++c) columns[c].push_back(data.at(r, static_cast<int>(c)));
  }
  return columns;
}

// Normal values cut into categories 1, 2, ... at `cuts` (ascending).
StudyColumns Categorised(StudyColumns columns, const std::vector<double>& cuts) {
  // upper_bound counts the cuts that are not above x. With cuts {-1.2, -0.3, 0.5, 1.4}, x = 0
  // gives 3, x = 0.5 gives 4 (a value on a cut goes up), and x = 2 gives 5. A NaN compares false
  // with every cut and becomes the top category, so missing values must be set after this call.
  for (std::vector<double>& column : columns) {
    for (double& x : column)
      x = 1.0 + static_cast<double>(std::upper_bound(cuts.begin(), cuts.end(), x) - cuts.begin());
  }
  return columns;
}

// Independent binary items, item c taking 1 in the share proportions[c] of
// its rows (spread over them in a fixed scrambled order).
StudyColumns BinaryItems(const std::vector<double>& proportions, int rows, std::uint64_t seed) {
  MersenneTwister64 bits(seed);
  StudyColumns columns;
  for (const double p : proportions) {
    std::vector<double> column(static_cast<std::size_t>(rows), 0.0);
    // Example: p = 0.85 with 250 rows gives 212.5, which lround takes to 213 ones.
    const auto ones = static_cast<std::size_t>(std::lround(p * rows));
    std::fill(column.begin(), column.begin() + static_cast<std::ptrdiff_t>(ones), 1.0);
    std::vector<double> scrambled(column.size());
    // Scrambles with the permutation draw under test. One generator serves all items, so each
    // item's order depends on the items drawn before it.
    DrawColumn<double>(ReferenceData::Permutation, column, scrambled, bits);
    columns.push_back(std::move(scrambled));
  }
  return columns;
}

bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
  // memcmp compares representations, so NaNs with the same bits match, while 0.0 and -0.0 do not.
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

RandomSettings Settings(ReferenceData reference, CorrelationType type, int replications, std::uint64_t seed) {
  RandomSettings settings;
  settings.reference = reference;
  settings.correlation = type;
  // Every run here draws reference data by the Data method on two threads, unless a test changes
  // the result afterwards.
  settings.method = ReferenceMethod::Data;
  settings.replications = replications;
  settings.seed = seed;
  settings.threads = 2;
  return settings;
}

RandomEigenvalues Components(const RandomSettings& settings, const StudyColumns& columns, int subjects) {
  const EigenKind kind = EigenKind::Components;
  const StudySize size{static_cast<int>(columns.size()), subjects};
  // The span of a single kind asks for components only, and front() is that kind's result.
  return SimulateRandomEigenvalues(settings, size, std::span<const EigenKind>(&kind, 1), columns).front();
}

// Each position's means within `errors` combined standard errors.
void CompareMeans(const RandomEigenvalues& a, const RandomEigenvalues& b, double errors) {
  QCOMPARE(a.mean.size(), b.mean.size());
  for (std::size_t p = 0; p < a.mean.size(); ++p) {
    // hypot gives sqrt(a^2 + b^2). Standard errors 0.03 and 0.04 combine to 0.05, so with errors =
    // 4 the means may differ by up to 0.2.
    const double combined = std::hypot(a.standardError[p], b.standardError[p]);
    QVERIFY2(std::abs(a.mean[p] - b.mean[p]) <= errors * combined,
             qPrintable(QString("position %1: %2 against %3 (SE %4)")
                            .arg(p + 1)
                            .arg(a.mean[p])
                            .arg(b.mean[p])
                            .arg(combined)));
  }
}

velmora::input::ColumnTable TableOf(const QStringList& names, const QList<QList<double>>& columns) {
  velmora::input::ColumnTable table;
  for (qsizetype c = 0; c < columns.size(); ++c) {
    velmora::input::Column column;
    column.name = names[c].toStdString();
    column.values.assign(columns[c].begin(), columns[c].end());
    // `rows` follows the last column, so all columns are taken to have the same length.
    table.rows = column.values.size();
    table.columns.push_back(std::move(column));
  }
  return table;
}

}  // namespace

class TestStudyReference : public QObject {
  Q_OBJECT

 private slots:
  void uniformBelowIsUniform_data();
  void uniformBelowIsUniform();
  void uniformIndexDrawsAsUniformBelow_data();
  void uniformIndexDrawsAsUniformBelow();
  void permutationKeepsTheValuesInAUniformOrder();
  void resampleDrawsPlacesIndependentlyAndUniformly();
  void permutationBreaksEveryCorrelation_data();
  void permutationBreaksEveryCorrelation();
  void ordinalNormalReferenceKeepsTheProportions();
  void reproducibleOnAnyThreadCount_data();
  void reproducibleOnAnyThreadCount();
  void pairwiseDrawsAreRedrawnUntilTheyCorrelate_data();
  void pairwiseDrawsAreRedrawnUntilTheyCorrelate();
  void refusesDataThatNeverGiveAReferenceSet_data();
  void refusesDataThatNeverGiveAReferenceSet();
  void automaticCorrelationType_data();
  void automaticCorrelationType();
};

void TestStudyReference::uniformBelowIsUniform_data() {
  QTest::addColumn<quint64>("count");
  QTest::addColumn<int>("bins");
  QTest::addColumn<int>("draws");
  // Bins of equal width over 0..count-1: with count = 3 * 2^62 a plain
  // remainder of a 64-bit draw would put half the draws into the lowest third.
  QTest::newRow("1: always 0") << quint64{1} << 1 << 100;
  QTest::newRow("2") << quint64{2} << 2 << 3000;
  QTest::newRow("7") << quint64{7} << 7 << 7000;
  constexpr quint64 threeQuarters = quint64{3} << 62;  // 3 * 2^62
  QTest::newRow("3 * 2^62 (most draws above the last multiple)") << threeQuarters << 3 << 3000;
  QTest::newRow("2^64 - 1") << std::numeric_limits<quint64>::max() << 4 << 4000;
}

void TestStudyReference::uniformBelowIsUniform() {
  QFETCH(quint64, count);
  QFETCH(int, bins);
  QFETCH(int, draws);
  MersenneTwister64 bits(20261213);
  std::vector<long> counts(static_cast<std::size_t>(bins), 0);
  for (int d = 0; d < draws; ++d) {
    const std::uint64_t value = UniformBelow(bits, count);
    QVERIFY2(value < count, qPrintable(QString("drew %1 of %2").arg(value).arg(count)));
    // The bin of value among `bins` equal parts of 0..count-1, without overflow.
    const auto bin =
        static_cast<std::size_t>(static_cast<long double>(value) / static_cast<long double>(count) * bins);
    ++counts[std::min(bin, counts.size() - 1)];
  }
  // One bin leaves no degrees of freedom, so no chi-square is taken; every draw must land in it.
  if (bins == 1) {
    QCOMPARE(counts.front(), long(draws));
    return;
  }
  const double chi = ChiSquareOfCounts(counts);
  // Degrees of freedom are bins - 1: 1, 6, 2 and 3 for the rows above. The fixed seed makes the
  // outcome the same on every run.
  QVERIFY2(chi < ChiSquareCritical(bins - 1),
           qPrintable(QString("chi-square %1 over %2 bins").arg(chi).arg(bins)));
}

void TestStudyReference::uniformIndexDrawsAsUniformBelow_data() {
  QTest::addColumn<quint64>("count");
  QTest::newRow("1") << quint64{1};
  QTest::newRow("2") << quint64{2};
  QTest::newRow("3") << quint64{3};
  QTest::newRow("a sample's subjects") << quint64{2436};
  QTest::newRow("a population's cases") << quint64{10'000};
  QTest::newRow("2^32 + 1") << (quint64{1} << 32) + 1;
  QTest::newRow("3 * 2^62") << (quint64{3} << 62);
  QTest::newRow("2^63") << (quint64{1} << 63);
  QTest::newRow("2^64 - 1") << std::numeric_limits<quint64>::max();
}

// The remainder by multiplication gives the remainder by division, draw
// for draw, from the same stream.
void TestStudyReference::uniformIndexDrawsAsUniformBelow() {
  QFETCH(quint64, count);
  // Both generators share a seed. Each UniformIndex draw must equal the UniformBelow draw, and
  // must take as many raw numbers from its stream to stay in step.
  MersenneTwister64 divided(99);
  MersenneTwister64 multiplied(99);
  // Built once per count and reused for all 200000 draws.
  const UniformIndex index(count);
  for (int d = 0; d < 200'000; ++d) {
    const std::uint64_t expected = UniformBelow(divided, count);
    const std::uint64_t drawn = index(multiplied);
    if (drawn != expected) QFAIL(qPrintable(QString("draw %1: %2, not %3").arg(d).arg(drawn).arg(expected)));
  }
}

void TestStudyReference::permutationKeepsTheValuesInAUniformOrder() {
  // Every order of four values equally often (Fisher-Yates, not Sattolo's
  // cycles nor the naive swap with any place), and missing values travel
  // with the others.
  MersenneTwister64 bits(7);
  // Four values have 24 orders. 24000 draws expect 1000 of each, tested with 23 degrees of
  // freedom.
  const std::vector<int> column = {0, 1, 2, 3};
  std::vector<int> out(4);
  std::map<std::vector<int>, long> orders;
  const int draws = 24000;
  for (int d = 0; d < draws; ++d) {
    DrawColumn<int>(ReferenceData::Permutation, column, out, bits);
    ++orders[out];
  }
  // Every one of the 24 orders must occur at least once.
  QCOMPARE(orders.size(), std::size_t{24});
  std::vector<long> counts;
  counts.reserve(orders.size());
  for (const auto& [order, count] : orders) counts.push_back(count);
  QVERIFY2(ChiSquareOfCounts(counts) < ChiSquareCritical(23),
           qPrintable(QString::number(ChiSquareOfCounts(counts))));

  // Ten values with two NaN and a repeated 3.5; both the duplicates and the NaN must survive every
  // draw.
  const std::vector<double> withMissing = {3.5, kNaN, -1.0, 3.5, 8.0, kNaN, 0.25, 2.0, 9.0, -4.0};
  std::vector<double> drawn(withMissing.size());
  bool moved = false;
  for (int d = 0; d < 20; ++d) {
    DrawColumn<double>(ReferenceData::Permutation, withMissing, drawn, bits);
    // Each draw must hold exactly two NaN, and its present values, sorted, must equal the input's.
    QCOMPARE(std::count_if(drawn.begin(), drawn.end(), [](double x) { return std::isnan(x); }), 2);
    std::vector<double> given, got;
    std::copy_if(withMissing.begin(), withMissing.end(), std::back_inserter(given),
                 [](double x) { return !std::isnan(x); });
    std::copy_if(drawn.begin(), drawn.end(), std::back_inserter(got),
                 [](double x) { return !std::isnan(x); });
    std::sort(given.begin(), given.end());
    std::sort(got.begin(), got.end());
    QVERIFY(given == got);
    // Comparison counts NaN as equal to NaN. At least one of the 20 draws must differ from the
    // input somewhere.
    moved = moved || !std::equal(drawn.begin(), drawn.end(), withMissing.begin(), [](double a, double b) {
              return a == b || (std::isnan(a) && std::isnan(b));
            });
  }
  QVERIFY(moved);
}

void TestStudyReference::resampleDrawsPlacesIndependentlyAndUniformly() {
  // The first two places of a resampled column of five values: every one of
  // the 25 pairs of source rows equally often, so each place draws any row
  // and independently of the other; every value drawn is one of the column.
  MersenneTwister64 bits(11);
  const std::vector<double> column = {10, 20, 30, 40, 50};
  std::vector<double> out(5);
  // 25000 draws spread over 25 pairs expect 1000 per pair, tested with 24 degrees of freedom.
  std::vector<long> pairs(25, 0);
  bool repeated = false;
  for (int d = 0; d < 25000; ++d) {
    DrawColumn<double>(ReferenceData::Resample, column, out, bits);
    for (const double x : out) QVERIFY(std::find(column.begin(), column.end(), x) != column.end());
    // Pair index is (first/10 - 1) * 5 + (second/10 - 1). Example: 30 then 10 gives 2 * 5 + 0 =
    // 10.
    ++pairs[static_cast<std::size_t>((out[0] / 10 - 1) * 5 + (out[1] / 10 - 1))];
    std::vector<double> sorted = out;
    std::sort(sorted.begin(), sorted.end());
    // Drawing with replacement must repeat a value within some draw. A permutation of five
    // distinct values never would.
    repeated = repeated || std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end();
  }
  QVERIFY(repeated);
  QVERIFY2(ChiSquareOfCounts(pairs) < ChiSquareCritical(24),
           qPrintable(QString::number(ChiSquareOfCounts(pairs))));
}

void TestStudyReference::permutationBreaksEveryCorrelation_data() {
  QTest::addColumn<int>("reference");
  QTest::addColumn<int>("type");
  QTest::addColumn<int>("replications");
  const int pearson = int(CorrelationType::Pearson);
  const int polychoric = int(CorrelationType::Polychoric);
  QTest::newRow("permutation, pearson") << int(ReferenceData::Permutation) << pearson << 1500;
  QTest::newRow("resample, pearson") << int(ReferenceData::Resample) << pearson << 1500;
  QTest::newRow("permutation, polychoric") << int(ReferenceData::Permutation) << polychoric << 300;
  QTest::newRow("resample, polychoric") << int(ReferenceData::Resample) << polychoric << 300;
}

void TestStudyReference::permutationBreaksEveryCorrelation() {
  // Five columns of one strong factor (loadings 0.8, N = 300): their first
  // eigenvalue is near 3.6. Reference data drawn from them column by column
  // hold no correlation, so their eigenvalues are those of independent data
  // of the same size (normal data for Pearson; for polychoric normal data
  // cut at the items' thresholds), within 4 combined standard errors.
  QFETCH(int, reference);
  QFETCH(int, type);
  QFETCH(int, replications);
  const int subjects = 300;
  // Seed 4242 again below, so the Pearson actual correlation describes the same data as `columns`.
  StudyColumns columns = ColumnsOf(FactorData(1, 5, subjects, 0.8, 4242));
  velmora::input::DataCorrelation actual;
  actual.names = {"a", "b", "c", "d", "e"};
  actual.type = CorrelationType(type);
  if (CorrelationType(type) == CorrelationType::Pearson) {
    actual.correlation = CorrelationOfData(FactorData(1, 5, subjects, 0.8, 4242));
  } else {
    // Four cuts give five categories, 1..5, per item before the polychoric correlation is taken.
    columns = Categorised(columns, {-1.2, -0.3, 0.5, 1.4});
    velmora::input::OrdinalCorrelation(columns, 1, actual);
  }
  const double actualFirst =
      EigenvaluesForKind(actual.correlation, EigenKind::Components, subjects).values[0];
  const RandomEigenvalues drawn = Components(
      Settings(ReferenceData(reference), CorrelationType(type), replications, 90), columns, subjects);
  const RandomEigenvalues independent =
      Components(Settings(ReferenceData::Normal, CorrelationType(type), replications, 91), columns, subjects);
  CompareMeans(drawn, independent, 4.0);
  // The actual first eigenvalue must exceed 3 while the drawn reference percentile stays below
  // 1.5.
  QVERIFY2(
      actualFirst > 3.0 && drawn.percentile[0] < 1.5,
      qPrintable(QString("actual %1, reference percentile %2").arg(actualFirst).arg(drawn.percentile[0])));
  // Component eigenvalues of a 5 x 5 correlation matrix sum to its trace, 5, in each replication,
  // so their means do too within rounding.
  QVERIFY(std::abs(std::accumulate(drawn.mean.begin(), drawn.mean.end(), 0.0) - 5.0) < 1e-9);
  // No replication may be counted as smoothed in these runs.
  QCOMPARE(drawn.smoothedReplications, 0);
}

void TestStudyReference::ordinalNormalReferenceKeepsTheProportions() {
  // Independent yes/no items answered yes by 90%, 85%, 12% and 8%: normal
  // reference data cut at their thresholds give the tetrachoric eigenvalues
  // of permuted items, whose proportions are the study's by construction.
  // Cutting at the wrong thresholds shows: items split half and half give a
  // first eigenvalue far below.
  const int rows = 250;
  // Ones per item: 0.9 * 250 = 225, 0.85 * 250 rounds to 213, 0.12 * 250 = 30, 0.08 * 250 = 20.
  const StudyColumns skewed = BinaryItems({0.9, 0.85, 0.12, 0.08}, rows, 3);
  const RandomSettings normal = Settings(ReferenceData::Normal, CorrelationType::Tetrachoric, 400, 17);
  const RandomEigenvalues cut = Components(normal, skewed, rows);
  const RandomEigenvalues permuted =
      Components(Settings(ReferenceData::Permutation, CorrelationType::Tetrachoric, 400, 18), skewed, rows);
  CompareMeans(cut, permuted, 4.0);
  // Same normal settings and seed, but with half-and-half items. The skewed items' first mean must
  // exceed this one by more than 8 combined standard errors.
  const RandomEigenvalues balanced = Components(normal, BinaryItems({0.5, 0.5, 0.5, 0.5}, rows, 4), rows);
  const double combined = std::hypot(cut.standardError[0], balanced.standardError[0]);
  QVERIFY2(cut.mean[0] - balanced.mean[0] > 8 * combined,
           qPrintable(QString("%1 against %2 (SE %3)").arg(cut.mean[0]).arg(balanced.mean[0]).arg(combined)));
}

void TestStudyReference::reproducibleOnAnyThreadCount_data() {
  QTest::addColumn<int>("reference");
  QTest::addColumn<int>("type");
  QTest::addColumn<bool>("missing");
  const int pearson = int(CorrelationType::Pearson);
  const int polychoric = int(CorrelationType::Polychoric);
  QTest::newRow("permutation, pearson") << int(ReferenceData::Permutation) << pearson << false;
  QTest::newRow("resample, pearson") << int(ReferenceData::Resample) << pearson << false;
  QTest::newRow("permutation, pearson, pairwise") << int(ReferenceData::Permutation) << pearson << true;
  QTest::newRow("resample, pearson, pairwise") << int(ReferenceData::Resample) << pearson << true;
  QTest::newRow("normal, polychoric") << int(ReferenceData::Normal) << polychoric << false;
  QTest::newRow("permutation, polychoric") << int(ReferenceData::Permutation) << polychoric << false;
  QTest::newRow("resample, polychoric, pairwise") << int(ReferenceData::Resample) << polychoric << true;
}

void TestStudyReference::reproducibleOnAnyThreadCount() {
  // Bit for bit the same on 1 and 3 threads, for both kinds; another seed
  // gives other values.
  QFETCH(int, reference);
  QFETCH(int, type);
  QFETCH(bool, missing);
  const int subjects = 60;
  StudyColumns columns = ColumnsOf(FactorData(2, 6, subjects, 0.6, 99));
  // Three cuts give four categories for the ordinal type.
  if (CorrelationType(type) != CorrelationType::Pearson) columns = Categorised(columns, {-0.8, 0.0, 0.9});
  // Missing values go in after categorising, at rows (c*7) mod 60 and (c*11+3) mod 60. For
  // example, c = 0 gives rows 0 and 3, and c = 5 gives 35 and 58. The two never coincide, because
  // that would need 4c + 3, an odd number, to be a multiple of 60.
  if (missing) {
    for (std::size_t c = 0; c < columns.size(); ++c)
      columns[c][(c * 7) % subjects] = columns[c][(c * 11 + 3) % subjects] = kNaN;
  }
  RandomSettings settings = Settings(ReferenceData(reference), CorrelationType(type), 37, 2026);
  const EigenKind both[] = {EigenKind::Components, EigenKind::Factors};
  const StudySize size{6, subjects};
  settings.threads = 1;
  // The same settings and seed run on 1 and then 3 threads. For both kinds, mean, standard error
  // and percentile must match bit for bit.
  const std::vector<RandomEigenvalues> one = SimulateRandomEigenvalues(settings, size, both, columns);
  settings.threads = 3;
  const std::vector<RandomEigenvalues> three = SimulateRandomEigenvalues(settings, size, both, columns);
  for (std::size_t k = 0; k < 2; ++k) {
    QVERIFY(SameBits(one[k].mean, three[k].mean));
    QVERIFY(SameBits(one[k].standardError, three[k].standardError));
    QVERIFY(SameBits(one[k].percentile, three[k].percentile));
    QCOMPARE(one[k].smoothedReplications, three[k].smoothedReplications);
    // Every mean must be finite, even in the rows with missing values.
    for (const double x : one[k].mean) QVERIFY(std::isfinite(x));
  }
  // A different seed must change the first kind's means.
  settings.seed = 2027;
  QVERIFY(!SameBits(one[0].mean, SimulateRandomEigenvalues(settings, size, both, columns)[0].mean));
}

void TestStudyReference::pairwiseDrawsAreRedrawnUntilTheyCorrelate_data() {
  QTest::addColumn<int>("reference");
  QTest::newRow("permutation") << int(ReferenceData::Permutation);
  QTest::newRow("resample") << int(ReferenceData::Resample);
}

void TestStudyReference::pairwiseDrawsAreRedrawnUntilTheyCorrelate() {
  // 'a' is present in 4 of 12 rows and 'b' is 1 in only two rows: about
  // half the drawn data sets leave 'b' constant over the rows where 'a' is
  // present, a pair that has no correlation. Those are drawn again; every
  // replication ends with a full set of finite correlations.
  const StudyColumns columns = {
      {1, 2, 3, 4, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN},
      {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1},
      {5, 3, 8, 1, 9, 2, 7, 4, 6, 0, 11, 10},
  };
  QFETCH(int, reference);
  const RandomEigenvalues result =
      Components(Settings(ReferenceData(reference), CorrelationType::Pearson, 200, 5), columns, 4);
  // Every position's mean and percentile must be finite after 200 replications.
  for (std::size_t p = 0; p < result.mean.size(); ++p) {
    QVERIFY(std::isfinite(result.mean[p]));
    QVERIFY(std::isfinite(result.percentile[p]));
  }
  QVERIFY(result.mean[0] > 1.0);
}

void TestStudyReference::refusesDataThatNeverGiveAReferenceSet_data() {
  QTest::addColumn<int>("reference");
  QTest::addColumn<int>("type");
  QTest::addColumn<QList<double>>("first");
  QTest::addColumn<QString>("reason");
  // Two present values out of six fail the pair rule against the other columns. The constant
  // column has no variance.
  const QList<double> twoPresent = {1, kNaN, 2, kNaN, kNaN, kNaN};
  const QList<double> constant = {3, 3, 3, 3, 3, 3};
  const int pearson = int(CorrelationType::Pearson);
  const int polychoric = int(CorrelationType::Polychoric);
  const QString pair = "fewer than 3 values present together";
  QTest::newRow("permutation, two values present")
      << int(ReferenceData::Permutation) << pearson << twoPresent << pair;
  QTest::newRow("resample, constant")
      << int(ReferenceData::Resample) << pearson << constant << "without variance";
  QTest::newRow("permutation, constant")
      << int(ReferenceData::Permutation) << pearson << constant << "without variance";
  QTest::newRow("polychoric permutation, two present")
      << int(ReferenceData::Permutation) << polychoric << twoPresent << pair;
  QTest::newRow("polychoric normal, constant")
      << int(ReferenceData::Normal) << polychoric << constant << "single category";
}

void TestStudyReference::refusesDataThatNeverGiveAReferenceSet() {
  // Every drawn data set is degenerate: the run is refused, naming the
  // reference data, once the redraws are spent, also when the refusal comes
  // from another thread than the calling one.
  QFETCH(int, reference);
  QFETCH(int, type);
  QFETCH(QList<double>, first);
  QFETCH(QString, reason);
  // Only the first column varies by row; the other two are fixed, complete and not constant.
  const StudyColumns columns = {
      std::vector<double>(first.begin(), first.end()), {1, 2, 1, 2, 3, 1}, {2, 1, 3, 3, 1, 2}};
  try {
    // Settings runs two threads, so the refusal may arise on a worker thread and must still arrive
    // here as an InputError.
    Components(Settings(ReferenceData(reference), CorrelationType(type), 10, 1), columns, 6);
    QFAIL("not refused");
  } catch (const InputError& error) {
    const QString message = error.what();
    QVERIFY2(message.contains(reason), qPrintable(message));
    // The message must give the count of draws, kMostDrawAttempts, and name the reference option
    // with this reference's name.
    QVERIFY2(message.contains(QString::number(kMostDrawAttempts) + " draws"), qPrintable(message));
    QVERIFY2(message.contains("--reference " + QString::fromStdString(
                                                   std::string(ReferenceDataName(ReferenceData(reference))))),
             qPrintable(message));
  }
}

void TestStudyReference::automaticCorrelationType_data() {
  QTest::addColumn<QList<QList<double>>>("columns");
  QTest::addColumn<int>("type");
  QTest::addColumn<QString>("reason");
  const QList<double> likert = {1, 2, 3, 4, 5, 3, 2};
  const QList<double> binary = {0, 1, 1, 0, 0, 1, 0};
  // The rows show the rules. Two distinct values in every column gives tetrachoric. Whole numbers
  // with at most 10 distinct values give polychoric, with the reason citing the largest count. A
  // non-whole value or more than 10 distinct values gives Pearson, naming the column.
  QTest::newRow("all binary") << QList<QList<double>>{binary, {1, 2, 2, 1, 1, 1, 2}}
                              << int(CorrelationType::Tetrachoric) << "two values";
  QTest::newRow("binary with missing") << QList<QList<double>>{binary, {1, kNaN, 2, 1, kNaN, 1, 2}}
                                       << int(CorrelationType::Tetrachoric) << "two values";
  QTest::newRow("likert 1..5") << QList<QList<double>>{likert, binary} << int(CorrelationType::Polychoric)
                               << "(5 at most here)";
  // NaN is not counted: {1, 3, 4, 6, 7, 2} has 6 distinct values, more than the binary column's 2.
  QTest::newRow("likert with missing") << QList<QList<double>>{{1, kNaN, 3, 4, 6, 7, 2}, binary}
                                       << int(CorrelationType::Polychoric) << "(6 at most here)";
  QTest::newRow("10 whole numbers") << QList<QList<double>>{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 1},
                                                            {0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0}}
                                    << int(CorrelationType::Polychoric) << "(10 at most here)";
  QTest::newRow("a half") << QList<QList<double>>{likert, {1, 2, 2.5, 1, 2, 3, 1}}
                          << int(CorrelationType::Pearson)
                          << "'second' holds values that are not whole numbers";
  QTest::newRow("11 whole numbers") << QList<QList<double>>{{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
                                                            {0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0}}
                                    << int(CorrelationType::Pearson)
                                    << "'first' holds more than 10 distinct values";
  // Negative whole numbers count as whole. -2..2 has 5 distinct values, as the likert column does.
  QTest::newRow("negative whole numbers") << QList<QList<double>>{{-2, -1, 0, 1, 2, 0, -1}, likert}
                                          << int(CorrelationType::Polychoric) << "(5 at most here)";
}

void TestStudyReference::automaticCorrelationType() {
  QFETCH(QList<QList<double>>, columns);
  QFETCH(int, type);
  QFETCH(QString, reason);
  const velmora::input::ColumnTable table = TableOf({"first", "second"}, columns);
  velmora::input::ColumnChoice choice;
  // Both columns, indices 0 and 1, are analysed.
  choice.analysed = {0, 1};
  const velmora::input::CorrelationTypeChoice chosen = velmora::input::AutoCorrelationType(table, choice);
  QCOMPARE(int(chosen.type), type);
  QVERIFY2(QString::fromStdString(chosen.reason).contains(reason), chosen.reason.c_str());
}

QTEST_APPLESS_MAIN(TestStudyReference)
#include "test_study_reference.moc"
