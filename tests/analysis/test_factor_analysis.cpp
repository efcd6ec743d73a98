#include <QtTest>

#include <Eigen/Dense>
#include <cmath>
#include <numbers>
#include <vector>

#include "analysis/factor/bounded_minimizer.h"
#include "analysis/factor/chi_square_tail.h"
#include "analysis/factor/maximum_likelihood.h"
#include "analysis/factor/minimum_residual.h"
#include "analysis/parallel/actual_eigenvalues.h"
#include "analysis/parallel/random_eigenvalues.h"
#include "tests/support/parallel_test_data.h"

// Factor analysis by minimum residuals and maximum likelihood, the bounded
// search under both, and the chi-square tail of the model test: checked
// against closed forms, exactly fitting structures and direct
// implementations written here a second way.

using namespace velmora::factor;
using velmora::analysis::SquareMatrix;

Q_DECLARE_METATYPE(Eigen::VectorXd)
Q_DECLARE_METATYPE(Eigen::MatrixXd)

namespace {

// The correlation matrix of the factor model with these loadings (rows
// variables): L L^T with a unit diagonal.
Eigen::MatrixXd ModelCorrelation(const Eigen::MatrixXd& loadings) {
  Eigen::MatrixXd r = loadings * loadings.transpose();
  r.diagonal().setOnes();
  return r;
}

Eigen::MatrixXd ToEigen(const SquareMatrix& m) {
  Eigen::MatrixXd out(m.size, m.size);
  for (int i = 0; i < m.size; ++i) {
    for (int j = 0; j < m.size; ++j) out(i, j) = m(i, j);
  }
  return out;
}

SquareMatrix FromEigen(const Eigen::MatrixXd& m) {
  SquareMatrix out(static_cast<int>(m.rows()));
  for (int i = 0; i < out.size; ++i) {
    for (int j = 0; j < out.size; ++j) out(i, j) = m(i, j);
  }
  return out;
}

Eigen::VectorXd OneMinusSmc(const Eigen::MatrixXd& r) {
  return r.inverse().diagonal().cwiseInverse();
}

// Q(n, x) for a whole n by its finite sum e^-x sum_{k<n} x^k / k!.
double PoissonTail(int n, double x) {
  double term = std::exp(-x);
  double sum = term;
  for (int k = 1; k < n; ++k) {
    term *= x / k;
    sum += term;
  }
  return sum;
}

// Principal-axis iteration to its fixed point: the communalities h become
// lambda_1 v_1^2 of R with h on the diagonal, over and over. A slow second
// way to the one-factor unweighted least-squares solution.
Eigen::VectorXd PrincipalAxisCommunalities(const Eigen::MatrixXd& r) {
  Eigen::VectorXd h = Eigen::VectorXd::Ones(r.rows()) - OneMinusSmc(r);
  for (int iteration = 0; iteration < 100000; ++iteration) {
    Eigen::MatrixXd reduced = r;
    reduced.diagonal() = h;
    const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> solver(reduced);
    const Eigen::Index top = r.rows() - 1;
    const Eigen::VectorXd next = solver.eigenvectors().col(top).cwiseAbs2() * solver.eigenvalues()[top];
    const double change = (next - h).lpNorm<Eigen::Infinity>();
    h = next;
    if (change < 1e-15) break;
  }
  return h;
}

}  // namespace

class TestFactorAnalysis : public QObject {
  Q_OBJECT

 private slots:
  void incompleteGammaInClosedForm_data();
  void incompleteGammaInClosedForm();
  void chiSquareTailAtKnownQuantiles_data();
  void chiSquareTailAtKnownQuantiles();
  void incompleteGammaOutsideItsDomain();
  void boxMinimumOfSeparableQuadratics_data();
  void boxMinimumOfSeparableQuadratics();
  void boxMinimumOfCurvedValley();
  void noMinimumFromWhereTheFunctionIsNotFinite();
  void exactStructuresAreRecovered_data();
  void exactStructuresAreRecovered();
  void spearmansTriadInClosedForm_data();
  void spearmansTriadInClosedForm();
  void heywoodCaseIsBoundedAndNamed();
  void minimumResidualAgreesWithPrincipalAxisIteration_data();
  void minimumResidualAgreesWithPrincipalAxisIteration();
  void modelTestFromItsDefinition_data();
  void modelTestFromItsDefinition();
  void zeroFactorDiscrepancyOfEquicorrelation_data();
  void zeroFactorDiscrepancyOfEquicorrelation();
  void degreesOfFreedom_data();
  void degreesOfFreedom();
  void oneFactorEigenvaluesOfEquicorrelation_data();
  void oneFactorEigenvaluesOfEquicorrelation();
  void oneFactorEigenvaluesSimulatedOnAnyThreads();
};

void TestFactorAnalysis::incompleteGammaInClosedForm_data() {
  QTest::addColumn<double>("a");
  QTest::addColumn<double>("x");
  QTest::addColumn<double>("expected");
  // Half-whole shapes: Q(1/2, x) = erfc(sqrt x), Q(3/2, x) = Q(1/2, x) + 2 sqrt(x / pi) e^-x.
  for (const double x : {1e-6, 0.1, 0.5, 1.4, 1.6, 4.0, 30.0, 300.0}) {
    const double half = std::erfc(std::sqrt(x));
    QTest::addRow("a=0.5 x=%g", x) << 0.5 << x << half;
    QTest::addRow("a=1.5 x=%g", x) << 1.5 << x << half + 2.0 * std::sqrt(x / std::numbers::pi) * std::exp(-x);
  }
  // Whole shapes on both sides of x = a + 1 (where the series hands over to
  // the continued fraction) and far into the tail.
  for (const int n : {1, 2, 5, 20, 60}) {
    for (const double x : {0.05 * n, 0.5 * n, 1.0 * n, n + 0.999, n + 1.001, 2.0 * n + 3, 700.0}) {
      QTest::addRow("a=%d x=%g", n, x) << static_cast<double>(n) << x << PoissonTail(n, x);
    }
  }
}

void TestFactorAnalysis::incompleteGammaInClosedForm() {
  QFETCH(double, a);
  QFETCH(double, x);
  QFETCH(double, expected);
  const double q = UpperIncompleteGamma(a, x);
  QVERIFY2(std::abs(q - expected) <= 1e-12 * expected,
           qPrintable(QString("Q = %1, expected %2").arg(q, 0, 'g', 17).arg(expected, 0, 'g', 17)));
}

void TestFactorAnalysis::chiSquareTailAtKnownQuantiles_data() {
  QTest::addColumn<double>("statistic");
  QTest::addColumn<double>("degrees");
  QTest::addColumn<double>("tail");
  QTest::addColumn<double>("tolerance");
  // Upper quantiles of the chi-square distribution as tables give them.
  QTest::newRow("1 df, 5%") << 3.841458820694124 << 1.0 << 0.05 << 1e-13;
  QTest::newRow("1 df, 1%") << 6.6348966010212127 << 1.0 << 0.01 << 1e-13;
  QTest::newRow("2 df, 5%") << 5.9914645471079799 << 2.0 << 0.05 << 1e-13;
  QTest::newRow("10 df, 5%") << 18.307038053275146 << 10.0 << 0.05 << 1e-12;
  QTest::newRow("10 df, 50%") << 9.3418177655919692 << 10.0 << 0.5 << 1e-12;
  QTest::newRow("100 df, 5%") << 124.34211340400408 << 100.0 << 0.05 << 1e-12;
  QTest::newRow("100 df, 95%") << 77.929465165017263 << 100.0 << 0.95 << 1e-12;
  QTest::newRow("at 0") << 0.0 << 7.0 << 1.0 << 0.0;
  QTest::newRow("below 0") << -3.0 << 7.0 << 1.0 << 0.0;
}

void TestFactorAnalysis::chiSquareTailAtKnownQuantiles() {
  QFETCH(double, statistic);
  QFETCH(double, degrees);
  QFETCH(double, tail);
  QFETCH(double, tolerance);
  const double p = ChiSquareUpperTail(statistic, degrees);
  QVERIFY2(std::abs(p - tail) <= tolerance, qPrintable(QString("p = %1").arg(p, 0, 'g', 17)));
}

void TestFactorAnalysis::incompleteGammaOutsideItsDomain() {
  QVERIFY(std::isnan(UpperIncompleteGamma(0.0, 1.0)));
  QVERIFY(std::isnan(UpperIncompleteGamma(-1.0, 1.0)));
  QVERIFY(std::isnan(UpperIncompleteGamma(1.0, -1.0)));
  QVERIFY(std::isnan(UpperIncompleteGamma(std::nan(""), 1.0)));
  QVERIFY(std::isnan(ChiSquareUpperTail(1.0, 0.0)));
  QCOMPARE(UpperIncompleteGamma(3.0, 0.0), 1.0);
  QCOMPARE(UpperIncompleteGamma(3.0, HUGE_VAL), 0.0);
}

void TestFactorAnalysis::boxMinimumOfSeparableQuadratics_data() {
  QTest::addColumn<Eigen::VectorXd>("centre");
  QTest::addColumn<Eigen::VectorXd>("start");
  // sum_i (i + 1) (x_i - c_i)^2 over 0.005..1: the minimum is c clamped to the box.
  QTest::newRow("inside") << Eigen::VectorXd{{0.3, 0.6, 0.9}} << Eigen::VectorXd{{0.5, 0.5, 0.5}};
  QTest::newRow("below") << Eigen::VectorXd{{-0.4, 0.6, -2.0}} << Eigen::VectorXd{{0.9, 0.1, 0.5}};
  QTest::newRow("above") << Eigen::VectorXd{{1.7, 0.2, 1.0}} << Eigen::VectorXd{{0.1, 0.9, 0.1}};
  QTest::newRow("start outside") << Eigen::VectorXd{{0.2, 0.4, 0.8}} << Eigen::VectorXd{{-5.0, 7.0, 0.5}};
}

void TestFactorAnalysis::boxMinimumOfSeparableQuadratics() {
  QFETCH(Eigen::VectorXd, centre);
  QFETCH(Eigen::VectorXd, start);
  const Eigen::VectorXd weights{{1.0, 2.0, 3.0}};
  const BoxMinimum minimum = MinimizeInBox(
      [&](const Eigen::VectorXd& x, Eigen::VectorXd& gradient) {
        gradient = 2.0 * weights.cwiseProduct(x - centre);
        return weights.dot((x - centre).cwiseAbs2());
      },
      start, BoxLimits{0.005, 1.0, 1e-12, 200});
  QVERIFY(minimum.converged);
  const Eigen::VectorXd expected = centre.cwiseMax(0.005).cwiseMin(1.0);
  QVERIFY2((minimum.point - expected).lpNorm<Eigen::Infinity>() < 1e-10,
           qPrintable(QString("off by %1").arg((minimum.point - expected).lpNorm<Eigen::Infinity>())));
}

void TestFactorAnalysis::boxMinimumOfCurvedValley() {
  // Rosenbrock's valley, whose minimum (1, 1) lies on a corner of the box
  // 0..1, from the far corner.
  const BoxMinimum minimum = MinimizeInBox(
      [](const Eigen::VectorXd& x, Eigen::VectorXd& gradient) {
        const double a = 1.0 - x[0];
        const double b = x[1] - x[0] * x[0];
        gradient[0] = -2.0 * a - 400.0 * x[0] * b;
        gradient[1] = 200.0 * b;
        return a * a + 100.0 * b * b;
      },
      Eigen::VectorXd{{0.0, 0.0}}, BoxLimits{0.0, 1.0, 1e-10, 1000});
  QVERIFY(minimum.converged);
  QVERIFY((minimum.point - Eigen::VectorXd{{1.0, 1.0}}).norm() < 1e-8);
}

// The likelihood is infinite where its matrix is not positive definite and
// then leaves the gradient unset: that is no minimum, whatever the gradient
// holds.
void TestFactorAnalysis::noMinimumFromWhereTheFunctionIsNotFinite() {
  for (const double held : {0.0, 1e-300}) {
    const BoxMinimum minimum = MinimizeInBox(
        [&](const Eigen::VectorXd&, Eigen::VectorXd& gradient) {
          gradient.setConstant(held);
          return HUGE_VAL;
        },
        Eigen::VectorXd{{0.5, 0.5}}, BoxLimits{});
    QVERIFY(!minimum.converged);
  }
}

void TestFactorAnalysis::exactStructuresAreRecovered_data() {
  QTest::addColumn<Eigen::MatrixXd>("loadings");
  QTest::newRow("one factor, 6 variables") << Eigen::MatrixXd{{0.8}, {0.7}, {0.6}, {0.5}, {0.4}, {0.3}};
  QTest::newRow("two factors, 8 variables") << Eigen::MatrixXd{
      {0.8, 0.0}, {0.7, 0.1}, {0.6, 0.0}, {0.5, 0.2}, {0.0, 0.8}, {0.1, 0.7}, {0.0, 0.6}, {0.2, 0.5}};
  QTest::newRow("three factors, 12 variables")
      << Eigen::MatrixXd{{0.7, 0, 0}, {0.6, 0, 0},   {0.5, 0, 0}, {0.6, 0.3, 0}, {0, 0.7, 0}, {0, 0.6, 0},
                         {0, 0.5, 0}, {0, 0.6, 0.3}, {0, 0, 0.7}, {0, 0, 0.6},   {0, 0, 0.5}, {0.3, 0, 0.6}};
}

// A correlation matrix that is exactly a factor model of m factors is fitted
// exactly by both methods: the model's communalities come back, the
// discrepancy is 0 and the test does not reject.
void TestFactorAnalysis::exactStructuresAreRecovered() {
  QFETCH(Eigen::MatrixXd, loadings);
  const Eigen::MatrixXd r = ModelCorrelation(loadings);
  const int m = static_cast<int>(loadings.cols());
  const Eigen::VectorXd truth = loadings.rowwise().squaredNorm();
  for (const bool likelihood : {true, false}) {
    const FactorSolution solution =
        likelihood ? MaximumLikelihoodFit(r, m, OneMinusSmc(r)) : MinimumResidualFit(r, m, OneMinusSmc(r));
    QVERIFY(solution.converged);
    QVERIFY(solution.heywood.empty());
    QVERIFY2((solution.Communalities() - truth).lpNorm<Eigen::Infinity>() < 1e-6,
             qPrintable(QString("%1: communalities off by %2")
                            .arg(likelihood ? "ML" : "minres")
                            .arg((solution.Communalities() - truth).lpNorm<Eigen::Infinity>())));
    QVERIFY((solution.uniquenesses - (Eigen::VectorXd::Ones(r.rows()) - truth)).lpNorm<Eigen::Infinity>() <
            1e-6);
    const ModelTest test = TestFactorModel(r, solution.loadings, 1000);
    QVERIFY(test.discrepancy < 1e-10);
    QVERIFY(test.pValue && *test.pValue > 0.999);
  }
  // One factor fewer does not fit: a large discrepancy, rejected at 1,000 subjects.
  const Eigen::MatrixXd fewerLoadings =
      m == 1 ? Eigen::MatrixXd(r.rows(), 0) : MaximumLikelihoodFit(r, m - 1, OneMinusSmc(r)).loadings;
  const ModelTest fewer = TestFactorModel(r, fewerLoadings, 1000);
  QVERIFY(fewer.pValue && *fewer.pValue < 1e-6);
}

void TestFactorAnalysis::spearmansTriadInClosedForm_data() {
  QTest::addColumn<double>("r12");
  QTest::addColumn<double>("r13");
  QTest::addColumn<double>("r23");
  QTest::newRow("moderate") << 0.42 << 0.35 << 0.30;
  QTest::newRow("strong") << 0.72 << 0.63 << 0.56;
  QTest::newRow("uneven") << 0.20 << 0.50 << 0.15;
}

// Three variables and one factor leave no degrees of freedom: both methods
// fit exactly, with loading l1 = sqrt(r12 r13 / r23) and so on.
void TestFactorAnalysis::spearmansTriadInClosedForm() {
  QFETCH(double, r12);
  QFETCH(double, r13);
  QFETCH(double, r23);
  const Eigen::MatrixXd r{{1.0, r12, r13}, {r12, 1.0, r23}, {r13, r23, 1.0}};
  const Eigen::VectorXd expected{{r12 * r13 / r23, r12 * r23 / r13, r13 * r23 / r12}};
  for (const bool likelihood : {true, false}) {
    const FactorSolution solution =
        likelihood ? MaximumLikelihoodFit(r, 1, OneMinusSmc(r)) : MinimumResidualFit(r, 1, OneMinusSmc(r));
    QVERIFY(solution.converged);
    QVERIFY((solution.Communalities() - expected).lpNorm<Eigen::Infinity>() < 1e-7);
  }
  QCOMPARE(ModelDegreesOfFreedom(3, 1), 0);
  QVERIFY(!TestFactorModel(r, MaximumLikelihoodFit(r, 1, OneMinusSmc(r)).loadings, 500).pValue);
}

// A variable whose loading would need a uniqueness below the least allowed
// is held there and named; the others are still fitted.
void TestFactorAnalysis::heywoodCaseIsBoundedAndNamed() {
  const Eigen::MatrixXd loadings{{0.5}, {0.999}, {0.6}, {0.5}, {0.4}, {0.55}};
  const Eigen::MatrixXd r = ModelCorrelation(loadings);
  for (const bool likelihood : {true, false}) {
    const FactorSolution solution =
        likelihood ? MaximumLikelihoodFit(r, 1, OneMinusSmc(r)) : MinimumResidualFit(r, 1, OneMinusSmc(r));
    QVERIFY(solution.converged);
    QCOMPARE(solution.heywood, std::vector<int>{1});
    QCOMPARE(solution.uniquenesses[1], kLeastUniqueness);
    QVERIFY(solution.uniquenesses.minCoeff() >= kLeastUniqueness);
  }
}

void TestFactorAnalysis::minimumResidualAgreesWithPrincipalAxisIteration_data() {
  QTest::addColumn<int>("factors");
  QTest::addColumn<int>("variables");
  QTest::addColumn<double>("loading");
  QTest::newRow("1 factor, 8 variables") << 1 << 8 << 0.6;
  QTest::newRow("2 factors, 10 variables") << 2 << 10 << 0.7;
  QTest::newRow("3 factors, 15 variables") << 3 << 15 << 0.5;
}

// On sample correlations (which fit no model exactly) the one-factor
// minimum-residual communalities are the fixed point of principal-axis
// iteration.
void TestFactorAnalysis::minimumResidualAgreesWithPrincipalAxisIteration() {
  QFETCH(int, factors);
  QFETCH(int, variables);
  QFETCH(double, loading);
  const Eigen::MatrixXd r =
      ToEigen(velmora::analysis::CorrelationOfData(FactorData(factors, variables, 300, loading, 25)));
  const FactorSolution solution = MinimumResidualFit(r, 1, OneMinusSmc(r));
  QVERIFY(solution.converged);
  const Eigen::VectorXd expected = PrincipalAxisCommunalities(r);
  QVERIFY2(
      (solution.Communalities() - expected).lpNorm<Eigen::Infinity>() < 1e-8,
      qPrintable(QString("off by %1").arg((solution.Communalities() - expected).lpNorm<Eigen::Infinity>())));
}

void TestFactorAnalysis::modelTestFromItsDefinition_data() {
  QTest::addColumn<int>("factors");
  QTest::addColumn<int>("subjects");
  QTest::newRow("1 factor, 200 subjects") << 1 << 200;
  QTest::newRow("2 factors, 200 subjects") << 2 << 200;
  QTest::newRow("3 factors, 1000 subjects") << 3 << 1000;
}

// The statistic is Bartlett's multiplier times the discrepancy of the
// model's covariance matrix, log det S - log det R + tr(S^-1 R) - p; at the
// maximum-likelihood solution it is also the fitted discrepancy.
void TestFactorAnalysis::modelTestFromItsDefinition() {
  QFETCH(int, factors);
  QFETCH(int, subjects);
  const Eigen::MatrixXd r =
      ToEigen(velmora::analysis::CorrelationOfData(FactorData(2, 12, subjects, 0.6, 7)));
  const FactorSolution solution = MaximumLikelihoodFit(r, factors, OneMinusSmc(r));
  QVERIFY(solution.converged && solution.heywood.empty());
  Eigen::MatrixXd model = solution.loadings * solution.loadings.transpose();
  model.diagonal().setOnes();
  const double p = 12.0;
  const double discrepancy =
      std::log(model.determinant()) - std::log(r.determinant()) + model.ldlt().solve(r).trace() - p;
  const ModelTest test = TestFactorModel(r, solution.loadings, static_cast<std::size_t>(subjects));
  QVERIFY(std::abs(test.discrepancy - discrepancy) < 1e-10);
  QVERIFY(std::abs(test.discrepancy - solution.discrepancy) < 1e-8);
  const double multiplier = subjects - 1.0 - (2.0 * p + 5.0) / 6.0 - 2.0 * factors / 3.0;
  QVERIFY(std::abs(test.statistic - multiplier * discrepancy) < 1e-8 * test.statistic);
  QCOMPARE(test.degreesOfFreedom, ModelDegreesOfFreedom(12, factors));
  QVERIFY(test.pValue);
  QCOMPARE(*test.pValue, ChiSquareUpperTail(test.statistic, test.degreesOfFreedom));
}

void TestFactorAnalysis::zeroFactorDiscrepancyOfEquicorrelation_data() {
  QTest::addColumn<int>("variables");
  QTest::addColumn<double>("r");
  QTest::newRow("5 at 0.3") << 5 << 0.3;
  QTest::newRow("12 at 0.1") << 12 << 0.1;
  QTest::newRow("20 at 0.6") << 20 << 0.6;
}

// Without factors the model is the identity and the discrepancy -log det R,
// here (1 - r)^(p - 1) (1 + (p - 1) r).
void TestFactorAnalysis::zeroFactorDiscrepancyOfEquicorrelation() {
  QFETCH(int, variables);
  QFETCH(double, r);
  const Eigen::MatrixXd matrix = ModelCorrelation(Eigen::MatrixXd::Constant(variables, 1, std::sqrt(r)));
  const double expected = -((variables - 1) * std::log(1.0 - r) + std::log1p((variables - 1) * r));
  const ModelTest test = TestFactorModel(matrix, Eigen::MatrixXd(variables, 0), 300);
  QVERIFY(std::abs(test.discrepancy - expected) < 1e-12 * expected);
  QCOMPARE(test.degreesOfFreedom, variables * (variables - 1) / 2);
  QVERIFY(std::abs(test.statistic - (300 - 1 - (2.0 * variables + 5) / 6) * expected) <
          1e-9 * test.statistic);
}

void TestFactorAnalysis::degreesOfFreedom_data() {
  QTest::addColumn<int>("variables");
  QTest::addColumn<int>("factors");
  QTest::addColumn<int>("expected");
  // p(p - 1)/2 correlations less pm loadings, plus m(m - 1)/2 for rotation.
  for (const auto& [p, m] : {std::pair{25, 0}, {25, 1}, {25, 3}, {16, 4}, {16, 10}, {3, 1}, {6, 3}}) {
    QTest::addRow("%d variables, %d factors", p, m) << p << m << p * (p - 1) / 2 - p * m + m * (m - 1) / 2;
  }
}

void TestFactorAnalysis::degreesOfFreedom() {
  QFETCH(int, variables);
  QFETCH(int, factors);
  QFETCH(int, expected);
  QCOMPARE(ModelDegreesOfFreedom(variables, factors), expected);
}

void TestFactorAnalysis::oneFactorEigenvaluesOfEquicorrelation_data() {
  QTest::addColumn<int>("variables");
  QTest::addColumn<double>("r");
  QTest::newRow("4 at 0.25") << 4 << 0.25;
  QTest::newRow("9 at 0.5") << 9 << 0.5;
  QTest::newRow("30 at 0.1") << 30 << 0.1;
}

// One factor fits an equicorrelation matrix exactly with communalities r,
// so the reduced matrix is r everywhere: eigenvalues p r and then zeros.
// The squared multiple correlations are smaller, which tells the two apart.
void TestFactorAnalysis::oneFactorEigenvaluesOfEquicorrelation() {
  QFETCH(int, variables);
  QFETCH(double, r);
  const SquareMatrix matrix =
      FromEigen(ModelCorrelation(Eigen::MatrixXd::Constant(variables, 1, std::sqrt(r))));
  using velmora::analysis::EigenKind;
  using velmora::analysis::FactorDiagonal;
  const velmora::analysis::ActualEigenvalues efa =
      velmora::analysis::EigenvaluesForKind(matrix, EigenKind::Factors, 1000, FactorDiagonal::Efa);
  QVERIFY(!efa.fitNotConverged);
  QVERIFY(std::abs(efa.values.front() - variables * r) < 1e-8);
  for (std::size_t k = 1; k < efa.values.size(); ++k) QVERIFY(std::abs(efa.values[k]) < 1e-8);
  const velmora::analysis::ActualEigenvalues smc =
      velmora::analysis::EigenvaluesForKind(matrix, EigenKind::Factors, 1000, FactorDiagonal::Smc);
  QVERIFY(smc.values.front() < efa.values.front() - 1e-3);
}

// Every replication fits its own one-factor solution from its own stream:
// the same values on one thread and on three, and not those of the squared
// multiple correlations.
void TestFactorAnalysis::oneFactorEigenvaluesSimulatedOnAnyThreads() {
  using velmora::analysis::EigenKind;
  using velmora::analysis::FactorDiagonal;
  velmora::analysis::RandomSettings settings;
  settings.replications = 40;
  settings.kind = EigenKind::Factors;
  settings.factorDiagonal = FactorDiagonal::Efa;
  const velmora::analysis::StudySize size{10, 120};
  const velmora::analysis::RandomEigenvalues one =
      velmora::analysis::SimulateRandomEigenvalues(settings, size);
  settings.threads = 3;
  const velmora::analysis::RandomEigenvalues three =
      velmora::analysis::SimulateRandomEigenvalues(settings, size);
  QCOMPARE(one.mean, three.mean);
  QCOMPARE(one.percentile, three.percentile);
  QCOMPARE(one.unconvergedFits, 0);
  settings.factorDiagonal = FactorDiagonal::Smc;
  const velmora::analysis::RandomEigenvalues smc =
      velmora::analysis::SimulateRandomEigenvalues(settings, size);
  QVERIFY(std::abs(smc.mean.front() - one.mean.front()) > 1e-3);
}

QTEST_GUILESS_MAIN(TestFactorAnalysis)
#include "test_factor_analysis.moc"
