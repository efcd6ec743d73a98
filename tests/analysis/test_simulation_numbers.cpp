/*
 * Checks the simulation's number sources against the standard library and against theory.
 * PortableExp and PortableLog are compared with std::exp and std::log over data-driven ranges and
 * at edge inputs. MersenneTwister64 is compared output for output with std::mt19937_64.
 * NormalGenerator is checked by its moments, by its empirical distribution function, and by
 * repeating for equal seeds. Each test builds its own engines with fixed seeds, so every run draws
 * the same samples.
 */
#include <QtTest>

#include <cmath>
#include <random>
#include <vector>

#include "analysis/simulation/mersenne_twister.h"
#include "analysis/simulation/normal_generator.h"
#include "analysis/simulation/portable_math.h"

using velmora::simulation::MersenneTwister64;
using velmora::simulation::NormalGenerator;
using velmora::simulation::PortableExp;
using velmora::simulation::PortableLog;

// The random numbers the simulation rests on: the engine, the normal
// variates and the elementary functions written for them.
class TestSimulationNumbers : public QObject {
  Q_OBJECT

 private slots:
  void elementaryFunctionsMatchTheLibrary_data();
  void elementaryFunctionsMatchTheLibrary();
  void elementaryFunctionsAtTheirLimits();
  void twisterFollowsTheStandardEngine();
  void normalMoments();
  void normalDistributionFunction();
  void normalsRepeatForTheSameState();
};

// Each row bounds the uniform range x is drawn from; log gets |x| plus a tiny offset, so rows
// straddling zero also test log at very small inputs.
void TestSimulationNumbers::elementaryFunctionsMatchTheLibrary_data() {
  QTest::addColumn<double>("from");
  QTest::addColumn<double>("to");
  QTest::newRow("near zero") << -1e-6 << 1e-6;
  QTest::newRow("ziggurat densities") << -7.0 << 0.0;
  QTest::newRow("wide") << -700.0 << 700.0;
  QTest::newRow("around one") << 0.5 << 2.0;
}

void TestSimulationNumbers::elementaryFunctionsMatchTheLibrary() {
  QFETCH(double, from);
  QFETCH(double, to);
  // 2^-50 relative: a few units in the last place either way.
  const double tolerance = std::ldexp(1.0, -50);
  std::mt19937_64 bits(7);
  std::uniform_real_distribution<double> uniform(from, to);
  for (int k = 0; k < 100000; ++k) {
    const double x = uniform(bits);
    const double e = std::exp(x);
    if (std::abs(PortableExp(x) - e) > tolerance * e)
      QFAIL(qPrintable(QString("exp(%1)").arg(x, 0, 'g', 17)));
    // The offset keeps y positive if x is exactly zero; for x = -7, y = 7.
    const double y = std::abs(x) + 1e-300;
    const double l = std::log(y);
    // The absolute 1e-300 term keeps the bound above zero at y = 1, where log is 0 and any
    // difference at all would fail.
    if (std::abs(PortableLog(y) - l) > tolerance * std::abs(l) + 1e-300) {
      QFAIL(qPrintable(QString("log(%1)").arg(y, 0, 'g', 17)));
    }
  }
}

void TestSimulationNumbers::elementaryFunctionsAtTheirLimits() {
  QCOMPARE(PortableExp(0.0), 1.0);
  QCOMPARE(PortableLog(1.0), 0.0);
  // e^-800 lies below the smallest subnormal double, so the result must underflow to exactly zero,
  // while 710 exceeds ln(DBL_MAX) of about 709.78 and must overflow.
  QCOMPARE(PortableExp(-800.0), 0.0);
  QVERIFY(std::isinf(PortableExp(710.0)));
  QVERIFY(std::isinf(PortableLog(0.0)) && PortableLog(0.0) < 0);
  QVERIFY(std::isnan(PortableLog(-1.0)));
  // 2^-1074 is the smallest subnormal, so log must handle denormal inputs.
  QVERIFY(std::abs(PortableLog(std::ldexp(1.0, -1074)) - std::log(std::ldexp(1.0, -1074))) < 1e-12);
  QVERIFY(std::abs(PortableLog(0x1.0p-53) - std::log(0x1.0p-53)) < 1e-14);
}

void TestSimulationNumbers::twisterFollowsTheStandardEngine() {
  // The standard fixes the 10000th output of a default-seeded engine.
  MersenneTwister64 byInteger(5489ULL);
  std::uint64_t value = 0;
  for (int k = 0; k < 10000; ++k) value = byInteger();
  QCOMPARE(value, std::uint64_t{9981545732273789042ULL});

  // Equal seed sequences give both engines the same initial state, so all 200000 outputs must
  // agree across many state regenerations.
  std::seed_seq seedsA{1u, 0u, 95u, 2000u};
  std::seed_seq seedsB{1u, 0u, 95u, 2000u};
  std::mt19937_64 standard(seedsA);
  MersenneTwister64 twister(seedsB);
  for (int k = 0; k < 200000; ++k) {
    if (standard() != twister()) QFAIL(qPrintable(QString("output %1 differs").arg(k)));
  }
}

void TestSimulationNumbers::normalMoments() {
  MersenneTwister64 bits(11ULL);
  NormalGenerator normal(bits);
  std::vector<double> x(2000000);
  normal.Fill(x);
  double m1 = 0, m2 = 0, m3 = 0, m4 = 0;
  for (const double v : x) {
    m1 += v;
    m2 += v * v;
    m3 += v * v * v;
    m4 += v * v * v * v;
  }
  const double n = static_cast<double>(x.size());
  // Tolerances of about 5 standard errors of each moment for 2e6 values.
  QVERIFY2(std::abs(m1 / n) < 0.0036, "mean");
  QVERIFY2(std::abs(m2 / n - 1.0) < 0.005, "variance");
  QVERIFY2(std::abs(m3 / n) < 0.014, "third moment");
  QVERIFY2(std::abs(m4 / n - 3.0) < 0.035, "fourth moment");
}

void TestSimulationNumbers::normalDistributionFunction() {
  // The share of variates below each point against Phi, within 5 binomial
  // standard errors; the points cover the layers, the wedges and the tail.
  MersenneTwister64 bits(12ULL);
  NormalGenerator normal(bits);
  const std::vector<double> points{-4.5, -3.7, -3.0, -2.0, -1.0, -0.3, 0.0,
                                   0.2,  0.9,  1.7,  2.5,  3.65, 4.0,  5.0};
  std::vector<double> below(points.size(), 0.0);
  const int count = 4000000;
  for (int k = 0; k < count; ++k) {
    const double v = normal();
    // The comparison converts to 0 or 1, so each entry counts variates below its point.
    for (std::size_t p = 0; p < points.size(); ++p) below[p] += v < points[p];
  }
  for (std::size_t p = 0; p < points.size(); ++p) {
    // Phi(x) = erfc(-x/√2)/2.
    const double phi = 0.5 * std::erfc(-points[p] / std::sqrt(2.0));
    // The 1/count term allows one variate of slack, which matters at 5.0, where only about one
    // variate in 4e6 is expected above the point.
    const double se = std::sqrt(phi * (1 - phi) / count) + 1.0 / count;
    const double share = below[p] / count;
    if (std::abs(share - phi) > 5 * se) {
      QFAIL(qPrintable(QString("P(X < %1) = %2, expected %3").arg(points[p]).arg(share).arg(phi)));
    }
  }
}

void TestSimulationNumbers::normalsRepeatForTheSameState() {
  MersenneTwister64 bitsA(99ULL);
  MersenneTwister64 bitsB(99ULL);
  MersenneTwister64 bitsC(100ULL);
  NormalGenerator a(bitsA);
  NormalGenerator b(bitsB);
  NormalGenerator c(bitsC);
  std::vector<double> x(10000), y(10000), z(10000);
  a.Fill(x);
  b.Fill(y);
  c.Fill(z);
  // Equal seeds must give element-wise identical streams, and a neighbouring seed a different one.
  QVERIFY(x == y);
  QVERIFY(x != z);
}

QTEST_APPLESS_MAIN(TestSimulationNumbers)
#include "test_simulation_numbers.moc"
