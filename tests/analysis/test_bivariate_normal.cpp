/*
 * Checks BivariateNormalCdf, BivariateNormalDensity, BivariateNormalAtRho::DensityRhoDerivative,
 * NormalQuantile and NormalCdf against references built only from the C library: Phi through erfc,
 * and an adaptive Simpson integral of the conditional form of the bivariate distribution. Each
 * private slot ending in _data fills a table of rows, and QtTest runs the slot of the same name
 * without the suffix once per row, fetching its columns with QFETCH. Most checks compare absolute
 * differences. The quantile check compares in relative terms, so that tail probabilities near
 * 1e-300 are tested meaningfully.
 */
#include <QtTest>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>

#include "analysis/ordinal/bivariate_normal.h"

// The normal distribution functions behind the polychoric correlations,
// checked against closed forms, identities that tie the branches of the
// method together, and numerical integration done here.

using namespace velmora::ordinal;

namespace {

// An infinite bound lets the closed-form rows test how the functions reduce to a single normal
// margin, or to zero.
constexpr double kInf = std::numeric_limits<double>::infinity();

// Phi from the C library alone, as the reference for the closed forms.
double Phi(double x) {
  // erfc keeps full relative accuracy deep in the lower tail, where 1 + erf(x / sqrt 2) would
  // cancel to zero; Phi(-9) is about 1e-19.
  return 0.5 * std::erfc(-x / std::numbers::sqrt2);
}

// Simpson's rule on [a, b] from the values at both ends and at the midpoint; it is exact for
// cubics.
double SimpsonStep(double a, double b, double fa, double fm, double fb) {
  return (b - a) / 6.0 * (fa + 4.0 * fm + fb);
}

// Adaptive Simpson on [a, b] to an absolute tolerance.
double AdaptiveSimpson(const std::function<double(double)>& f, double a, double b, double fa, double fm,
                       double fb, double whole, double tolerance, int depth) {
  // Each level halves the interval and reuses the three values it was given, so a split costs only
  // two new calls to f, at the quarter points.
  const double m = (a + b) / 2.0;
  const double lm = (a + m) / 2.0;
  const double rm = (m + b) / 2.0;
  const double flm = f(lm);
  const double frm = f(rm);
  const double left = SimpsonStep(a, m, fa, flm, fm);
  const double right = SimpsonStep(m, b, fm, frm, fb);
  // change is how far the two half-interval estimates move from the whole one. The refined
  // estimate's error is about change / 15, which is why the test against the tolerance uses 15
  // times it and why change / 15 is added back as a correction.
  const double change = left + right - whole;
  // The depth limit of 50 ends the recursion even where the tolerance cannot be met. Each split
  // halves the tolerance, so the errors of the two halves add up to no more than the parent's
  // share.
  if (depth <= 0 || std::abs(change) <= 15.0 * tolerance) return left + right + change / 15.0;
  return AdaptiveSimpson(f, a, m, fa, flm, fm, left, tolerance / 2.0, depth - 1) +
         AdaptiveSimpson(f, m, b, fm, frm, fb, right, tolerance / 2.0, depth - 1);
}

// P(X <= h, Y <= k) as the integral over x up to h of phi(x) Phi((k - rho x) / sqrt(1 - rho^2)).
double IntegratedCdf(double h, double k, double rho) {
  // s is the standard deviation of Y given X = x. At rho of 1 or -1 it would be zero, so the
  // integration rows keep |rho| no higher than 0.9999.
  const double s = std::sqrt(1.0 - rho * rho);
  const auto f = [&](double x) {
    return std::exp(-x * x / 2.0) / std::sqrt(2.0 * std::numbers::pi) * Phi((k - rho * x) / s);
  };
  // -40 stands in for minus infinity: exp(-800) underflows to zero in double, so the density below
  // it adds nothing representable.
  const double a = -40.0;
  const double b = h;
  const double fa = f(a);
  const double fm = f((a + b) / 2.0);
  const double fb = f(b);
  // The Simpson value of the whole interval seeds the recursion as its first whole estimate, with
  // an absolute tolerance of 1e-15.
  return AdaptiveSimpson(f, a, b, fa, fm, fb, SimpsonStep(a, b, fa, fm, fb), 1e-15, 50);
}

// Formats a row's arguments for the failure messages.
QString Point(double h, double k, double rho) {
  return QString("h=%1 k=%2 rho=%3").arg(h).arg(k).arg(rho);
}

}  // namespace

// Each test slot is paired with a _data slot whose rows it runs.
class TestBivariateNormal : public QObject {
  Q_OBJECT

 private slots:
  void closedForms_data();
  void closedForms();
  void identitiesAcrossBranches_data();
  void identitiesAcrossBranches();
  void agreesWithIntegration_data();
  void agreesWithIntegration();
  void densityIsTheRhoDerivative_data();
  void densityIsTheRhoDerivative();
  void quantileRoundTrip_data();
  void quantileRoundTrip();
};

void TestBivariateNormal::closedForms_data() {
  QTest::addColumn<double>("h");
  QTest::addColumn<double>("k");
  QTest::addColumn<double>("rho");
  QTest::addColumn<double>("expected");
  // Phi2(0, 0, rho) = 1/4 + asin(rho) / (2 pi), in every branch of the method.
  for (const double rho : {-0.9999, -0.95, -0.8, -0.5, -0.1, 0.2, 0.6, 0.74, 0.9, 0.93, 0.999}) {
    // The row name carries rho. For rho = 0.5, for example, the expected value is 0.25 + (pi / 6)
    // / (2 pi) = 1/3.
    QTest::newRow(qPrintable("origin " + QString::number(rho)))
        << 0.0 << 0.0 << rho << 0.25 + std::asin(rho) / (2.0 * std::numbers::pi);
  }
  // With rho 0, X and Y are independent, so the probability is the product of the two margins.
  QTest::newRow("independent") << 1.3 << -0.7 << 0.0 << Phi(1.3) * Phi(-0.7);
  QTest::newRow("independent far tail") << -9.0 << -8.5 << 0.0 << Phi(-9.0) * Phi(-8.5);
  // rho = 1: X = Y; rho = -1: X = -Y.
  QTest::newRow("rho 1") << 0.4 << -0.3 << 1.0 << Phi(-0.3);
  // With X = Y, both bounds at 1.2 reduce to the single event X <= 1.2.
  QTest::newRow("rho 1 equal bounds") << 1.2 << 1.2 << 1.0 << Phi(1.2);
  // Y = -X, so Y <= 0.9 means X >= -0.9, and both events together are -0.9 <= X <= 0.4.
  QTest::newRow("rho -1 overlap") << 0.4 << 0.9 << -1.0 << Phi(0.4) - Phi(-0.9);
  QTest::newRow("rho -1 overlap negative h") << -0.4 << 0.9 << -1.0 << Phi(-0.4) - Phi(-0.9);
  // Here h = -0.4 lies below -k = 0.9, so the interval -k <= X <= h is empty and the probability
  // is exactly 0.
  QTest::newRow("rho -1 disjoint") << -0.4 << -0.9 << -1.0 << 0.0;
  // An infinite bound drops its event, leaving the other variable's margin: Phi(0.8) here.
  QTest::newRow("h +infinity") << kInf << 0.8 << 0.6 << Phi(0.8);
  QTest::newRow("k +infinity") << -1.7 << kInf << -0.95 << Phi(-1.7);
  QTest::newRow("both +infinity") << kInf << kInf << 0.3 << 1.0;
  // A bound of minus infinity makes the event impossible, whatever rho is.
  QTest::newRow("h -infinity") << -kInf << 0.8 << 0.6 << 0.0;
  QTest::newRow("k -infinity") << 2.0 << -kInf << 0.99 << 0.0;
}

void TestBivariateNormal::closedForms() {
  QFETCH(double, h);
  QFETCH(double, k);
  QFETCH(double, rho);
  QFETCH(double, expected);
  // Every closed form must hold to 1e-14, absolute.
  const double value = BivariateNormalCdf(h, k, rho);
  QVERIFY2(std::abs(value - expected) <= 1e-14, qPrintable(QString("%1 gives %2, expected %3")
                                                               .arg(Point(h, k, rho))
                                                               .arg(value, 0, 'g', 17)
                                                               .arg(expected, 0, 'g', 17)));
}

// The rows spread rho from 0.15 to 0.999 in both signs and include one point far out in the lower
// tail.
void TestBivariateNormal::identitiesAcrossBranches_data() {
  QTest::addColumn<double>("h");
  QTest::addColumn<double>("k");
  QTest::addColumn<double>("rho");
  QTest::newRow("6 points") << 0.5 << -1.2 << 0.15;
  QTest::newRow("12 points") << -0.7 << 1.4 << -0.6;
  QTest::newRow("20 points") << 1.1 << 0.4 << 0.8;
  QTest::newRow("near dependence") << -0.4 << -0.9 << 0.95;
  QTest::newRow("near negative dependence") << 2.0 << -0.5 << -0.96;
  QTest::newRow("near dependence, tails") << -3.0 << 2.5 << 0.999;
  QTest::newRow("far tail") << -6.0 << -5.5 << 0.7;
}

// Symmetry in h and k, and Phi2(h, k, rho) + Phi2(h, -k, -rho) = Phi(h): the
// second pairs a positive rho with a negative one, so a branch that mishandles
// either sign breaks it.
void TestBivariateNormal::identitiesAcrossBranches() {
  QFETCH(double, h);
  QFETCH(double, k);
  QFETCH(double, rho);
  const double value = BivariateNormalCdf(h, k, rho);
  // Symmetry is held to 1e-15. The sum identity below adds two computed values and compares them
  // with a third, so it gets 1e-14.
  QVERIFY(std::abs(value - BivariateNormalCdf(k, h, rho)) <= 1e-15);
  // Phi2(h, -k, -rho) is P(X <= h, Y >= k), so adding it to P(X <= h, Y <= k) covers every Y and
  // leaves Phi(h).
  QVERIFY2(std::abs(value + BivariateNormalCdf(h, -k, -rho) - Phi(h)) <= 1e-14,
           qPrintable(QString("%1: %2 + %3 against %4")
                          .arg(Point(h, k, rho))
                          .arg(value, 0, 'g', 17)
                          .arg(BivariateNormalCdf(h, -k, -rho), 0, 'g', 17)
                          .arg(Phi(h), 0, 'g', 17)));
}

// Most row names come in pairs, one with a positive and one with a negative rho, so each is
// compared with the integral in both signs.
void TestBivariateNormal::agreesWithIntegration_data() {
  QTest::addColumn<double>("h");
  QTest::addColumn<double>("k");
  QTest::addColumn<double>("rho");
  QTest::newRow("6 points") << 0.5 << -1.2 << 0.15;
  QTest::newRow("6 points negative") << -0.7 << 0.3 << -0.25;
  QTest::newRow("12 points") << 1.1 << 0.4 << 0.5;
  QTest::newRow("12 points negative") << -1.5 << -0.2 << -0.7;
  QTest::newRow("20 points") << 0.3 << 1.7 << 0.85;
  QTest::newRow("20 points negative") << 0.9 << 1.2 << -0.9;
  QTest::newRow("near dependence") << -0.4 << -0.9 << 0.93;
  QTest::newRow("near negative dependence") << 2.0 << -0.5 << -0.96;
  QTest::newRow("near negative dependence, h < -k") << -0.5 << 0.2 << -0.97;
  QTest::newRow("near dependence, tails") << -2.5 << -2.4 << 0.99;
  QTest::newRow("almost -1") << 1.0 << -0.6 << -0.999;
  QTest::newRow("almost 1, unequal") << -3.0 << 2.0 << 0.9999;
}

void TestBivariateNormal::agreesWithIntegration() {
  QFETCH(double, h);
  QFETCH(double, k);
  QFETCH(double, rho);
  const double value = BivariateNormalCdf(h, k, rho);
  // The 1e-12 bound below leaves room for the quadrature's own error, which accumulates over many
  // subintervals.
  const double integrated = IntegratedCdf(h, k, rho);
  QVERIFY2(std::abs(value - integrated) <= 1e-12, qPrintable(QString("%1 gives %2, integration %3")
                                                                 .arg(Point(h, k, rho))
                                                                 .arg(value, 0, 'g', 17)
                                                                 .arg(integrated, 0, 'g', 17)));
}

void TestBivariateNormal::densityIsTheRhoDerivative_data() {
  QTest::addColumn<double>("h");
  QTest::addColumn<double>("k");
  QTest::addColumn<double>("rho");
  QTest::newRow("origin") << 0.0 << 0.0 << 0.3;
  QTest::newRow("spread") << 1.1 << -0.4 << -0.55;
  QTest::newRow("strong") << -0.8 << -0.6 << 0.9;
}

// d Phi2 / d rho = phi2 (Plackett), and phi2's own rho derivative, both
// against central differences.
void TestBivariateNormal::densityIsTheRhoDerivative() {
  QFETCH(double, h);
  QFETCH(double, k);
  QFETCH(double, rho);
  // With a step of 1e-5, the central difference has a truncation error of order step squared
  // (about 1e-10) and a rounding error of order 1e-16 / step (about 1e-11); both lie well inside
  // the tolerances below.
  const double step = 1e-5;
  // The density computed here is handed to DensityRhoDerivative below as its third argument, so
  // the derivative is built from a value already checked.
  const double density = BivariateNormalDensity(h, k, rho);
  const double difference =
      (BivariateNormalCdf(h, k, rho + step) - BivariateNormalCdf(h, k, rho - step)) / (2 * step);
  QVERIFY2(std::abs(density - difference) <= 1e-9,
           qPrintable(QString("%1 vs %2").arg(density, 0, 'g', 17).arg(difference, 0, 'g', 17)));
  // This is checked against the central difference of the density itself, which is why it gets the
  // looser bound of 1e-8.
  const double slope = BivariateNormalAtRho(rho).DensityRhoDerivative(h, k, density);
  const double slopeDifference =
      (BivariateNormalDensity(h, k, rho + step) - BivariateNormalDensity(h, k, rho - step)) / (2 * step);
  QVERIFY2(std::abs(slope - slopeDifference) <= 1e-8,
           qPrintable(QString("%1 vs %2").arg(slope, 0, 'g', 17).arg(slopeDifference, 0, 'g', 17)));
  // The density must be exactly zero when either bound is infinite, whichever sign the infinity
  // has.
  QCOMPARE(BivariateNormalDensity(kInf, k, rho), 0.0);
  QCOMPARE(BivariateNormalDensity(h, -kInf, rho), 0.0);
}

void TestBivariateNormal::quantileRoundTrip_data() {
  QTest::addColumn<double>("p");
  QTest::addColumn<double>("known");  // a published quantile, or NaN
  const double none = std::numeric_limits<double>::quiet_NaN();
  // Each of the three approximations, near their seams and deep in the tails.
  for (const double p : {1e-300, 1e-20, 1e-3, 0.07, 0.074, 0.076, 0.3, 0.61, 0.9, 0.999999}) {
    // A NaN in known means the row is checked by its round trip alone.
    QTest::newRow(qPrintable(QString::number(p))) << p << none;
  }
  QTest::newRow("median") << 0.5 << 0.0;
  // These two known quantiles are checked to about 2e-15 relative, below.
  QTest::newRow("0.975") << 0.975 << 1.959963984540054;
  QTest::newRow("1e-10") << 1e-10 << -6.361340902404056;
}

void TestBivariateNormal::quantileRoundTrip() {
  QFETCH(double, p);
  QFETCH(double, known);
  const double x = NormalQuantile(p);
  // Compared in the smaller tail, where p is held exactly; the round trip's
  // error is the quantile's relative error times about |x|.
  const double tail = p < 0.5 ? p : 1.0 - p;
  const double reached = p < 0.5 ? NormalCdf(x) : NormalCdf(-x);
  // For p = 1e-20, x is about -9.26, so the allowed error is about 4e-15 × 9.26 × 1e-20, roughly
  // 3.7e-34.
  QVERIFY2(std::abs(reached - tail) <= 4e-15 * tail * std::max(1.0, std::abs(x)),
           qPrintable(QString("p=%1 x=%2 tail %3 reached %4")
                          .arg(p, 0, 'g', 17)
                          .arg(x, 0, 'g', 17)
                          .arg(tail, 0, 'g', 17)
                          .arg(reached, 0, 'g', 17)));
  // The known quantile is compared in relative terms, with a floor of 1 so that the median's 0 is
  // compared absolutely.
  if (!std::isnan(known))
    QVERIFY2(std::abs(x - known) <= 2e-15 * std::max(1.0, std::abs(known)),
             qPrintable(QString::number(x, 'g', 17)));
}

// There is no QApplication, since nothing here needs an event loop or widgets.
QTEST_APPLESS_MAIN(TestBivariateNormal)
#include "test_bivariate_normal.moc"
