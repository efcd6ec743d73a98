#include "analysis/ordinal/bivariate_normal.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace velmora::ordinal {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kTwoPi = 2.0 * std::numbers::pi;
// From this |rho| on, the integral over the angle loses accuracy and the
// expansion about perfect dependence takes over.
constexpr double kNearDependence = 0.925;
// Exponents below this add nothing a double can hold next to the rest.
constexpr double kNegligibleExponent = -100.0;

// The positive half of an n-point Gauss-Legendre rule on [-1, 1], by Newton's
// method on the Legendre polynomial from the usual cosine guesses.
struct HalfRule {
  int size = 0;  // points in the positive half
  std::array<double, 10> nodes{};
  std::array<double, 10> weights{};
};

HalfRule MakeHalfRule(int points) {
  HalfRule rule;
  rule.size = points / 2;
  for (int i = 0; i < rule.size; ++i) {
    double x = std::cos(std::numbers::pi * (i + 0.75) / (points + 0.5));
    double derivative = 0.0;
    for (int step = 0; step < 100; ++step) {
      double current = 1.0;  // P_n(x) by the three-term recurrence
      double previous = 0.0;
      for (int n = 1; n <= points; ++n) {
        const double next = ((2.0 * n - 1.0) * x * current - (n - 1.0) * previous) / n;
        previous = current;
        current = next;
      }
      derivative = points * (x * current - previous) / (x * x - 1.0);
      const double change = current / derivative;
      x -= change;
      if (std::abs(change) <= 1e-16) break;
    }
    rule.nodes[static_cast<std::size_t>(i)] = x;
    rule.weights[static_cast<std::size_t>(i)] = 2.0 / ((1.0 - x * x) * derivative * derivative);
  }
  return rule;
}

// The 6-, 12- and 20-point rules, built once.
const HalfRule& RuleFor(double absRho) {
  static const std::array<HalfRule, 3> rules{MakeHalfRule(6), MakeHalfRule(12), MakeHalfRule(20)};
  if (absRho < 0.3) return rules[0];
  if (absRho < 0.75) return rules[1];
  return rules[2];
}

// Polynomial a[0] + a[1] x + ... by Horner's rule.
template <std::size_t N>
double Polynomial(const std::array<double, N>& a, double x) {
  double value = 0.0;
  for (std::size_t i = N; i-- > 0;) value = value * x + a[i];
  return value;
}

}  // namespace

double NormalCdf(double x) {
  return 0.5 * std::erfc(-x / std::numbers::sqrt2);
}

double NormalQuantile(double p) {
  // Wichura (1988), PPND16: three rational approximations, for the centre
  // |p - 1/2| <= 0.425, and by r = sqrt(-log(min(p, 1 - p))) below and
  // above r = 5.
  static constexpr std::array<double, 8> a{
      3.3871328727963666080e0,  1.3314166789178437745e+2, 1.9715909503065514427e+3, 1.3731693765509461125e+4,
      4.5921953931549871457e+4, 6.7265770927008700853e+4, 3.3430575583588128105e+4, 2.5090809287301226727e+3};
  static constexpr std::array<double, 8> b{1.0,
                                           4.2313330701600911252e+1,
                                           6.8718700749205790830e+2,
                                           5.3941960214247511077e+3,
                                           2.1213794301586595867e+4,
                                           3.9307895800092710610e+4,
                                           2.8729085735721942674e+4,
                                           5.2264952788528545610e+3};
  static constexpr std::array<double, 8> c{1.42343711074968357734e0,  4.63033784615654529590e0,
                                           5.76949722146069140550e0,  3.64784832476320460504e0,
                                           1.27045825245236838258e0,  2.41780725177450611770e-1,
                                           2.27238449892691845833e-2, 7.74545014278341407640e-4};
  static constexpr std::array<double, 8> d{1.0,
                                           2.05319162663775882187e0,
                                           1.67638483018380384940e0,
                                           6.89767334985100004550e-1,
                                           1.48103976427480074590e-1,
                                           1.51986665636164571966e-2,
                                           5.47593808499534494600e-4,
                                           1.05075007164441684324e-9};
  static constexpr std::array<double, 8> e{6.65790464350110377720e0,  5.46378491116411436990e0,
                                           1.78482653991729133580e0,  2.96560571828504891230e-1,
                                           2.65321895265761230930e-2, 1.24266094738807843860e-3,
                                           2.71155556874348757815e-5, 2.01033439929228813265e-7};
  static constexpr std::array<double, 8> f{1.0,
                                           5.99832206555887937690e-1,
                                           1.36929880922735805310e-1,
                                           1.48753612908506148525e-2,
                                           7.86869131145613259100e-4,
                                           1.84631831751005468180e-5,
                                           1.42151175831644588870e-7,
                                           2.04426310338993978564e-15};
  if (!(p > 0.0 && p < 1.0)) {
    if (p == 0.0) return -kInfinity;
    if (p == 1.0) return kInfinity;
    return std::numeric_limits<double>::quiet_NaN();
  }
  const double q = p - 0.5;
  if (std::abs(q) <= 0.425) {
    const double r = 0.180625 - q * q;
    return q * Polynomial(a, r) / Polynomial(b, r);
  }
  double r = std::sqrt(-std::log(q < 0.0 ? p : 1.0 - p));
  double value = 0.0;
  if (r <= 5.0) {
    r -= 1.6;
    value = Polynomial(c, r) / Polynomial(d, r);
  } else {
    r -= 5.0;
    value = Polynomial(e, r) / Polynomial(f, r);
  }
  return q < 0.0 ? -value : value;
}

NormalBound MakeBound(double x) {
  return {x, NormalCdf(x), NormalCdf(-x)};
}

double BivariateNormalCdf(double h, double k, double rho) {
  return BivariateNormalAtRho(rho).Cdf(MakeBound(h), MakeBound(k));
}

double BivariateNormalDensity(double h, double k, double rho) {
  return BivariateNormalAtRho(rho).Density(h, k);
}

BivariateNormalAtRho::BivariateNormalAtRho(double rho)
    : rho_(std::clamp(rho, -1.0, 1.0)),
      oneMinusSquare_((1.0 - rho_) * (1.0 + rho_)),
      densityScale_(1.0 / (kTwoPi * std::sqrt(oneMinusSquare_))) {
  // Genz's scheme integrates over [0, 2] with the rule's nodes 1 -+ t.
  const double absRho = std::abs(rho_);
  const HalfRule& rule = RuleFor(absRho);
  nodes_ = 2 * rule.size;
  const bool nearDependence = absRho >= kNearDependence;
  halfAngle_ = nearDependence ? std::sqrt(oneMinusSquare_) / 2.0 : std::asin(rho_) / 2.0;
  for (int i = 0; i < nodes_; ++i) {
    const auto half = static_cast<std::size_t>(i % rule.size);
    const double node = i < rule.size ? 1.0 - rule.nodes[half] : 1.0 + rule.nodes[half];
    const auto at = static_cast<std::size_t>(i);
    weights_[at] = rule.weights[half];
    if (nearDependence) {
      const double xs = (halfAngle_ * node) * (halfAngle_ * node);
      const double rs = std::sqrt(1.0 - xs);
      nodeA_[at] = xs;
      nodeB_[at] = xs / ((1.0 + rs) * (1.0 + rs));
      nodeC_[at] = 1.0 / rs;
    } else {
      const double sine = std::sin(halfAngle_ * node);
      nodeA_[at] = sine;
      nodeB_[at] = 1.0 / ((1.0 - sine) * (1.0 + sine));
    }
  }
}

double BivariateNormalAtRho::Cdf(const NormalBound& h, const NormalBound& k) const {
  if (h.x == -kInfinity || k.x == -kInfinity) return 0.0;
  if (h.x == kInfinity) return k.below;
  if (k.x == kInfinity) return h.below;
  if (rho_ == 0.0) return h.below * k.below;
  const double p = std::abs(rho_) < kNearDependence ? NearIndependence(h, k) : NearDependence(h, k);
  return std::clamp(p, 0.0, 1.0);
}

// Phi(h) Phi(k) plus the integral over the angle theta from 0 to asin(rho)
// of exp(-(h^2 + k^2 - 2 h k sin theta) / (2 cos^2 theta)) / (2 pi).
double BivariateNormalAtRho::NearIndependence(const NormalBound& h, const NormalBound& k) const {
  const double hk = h.x * k.x;
  const double halfSquares = (h.x * h.x + k.x * k.x) / 2.0;
  double sum = 0.0;
  for (std::size_t i = 0; i < static_cast<std::size_t>(nodes_); ++i) {
    sum += weights_[i] * std::exp((nodeA_[i] * hk - halfSquares) * nodeB_[i]);
  }
  return sum * halfAngle_ / kTwoPi + h.below * k.below;
}

// Genz's expansion about rho = +-1: the limit's probability corrected by an
// integral in sqrt(1 - rho^2) whose singular part is taken out in closed
// form. Written for the upper orthant P(X > u, Y > v) with u = -h, v = -k.
double BivariateNormalAtRho::NearDependence(const NormalBound& h, const NormalBound& k) const {
  const double u = -h.x;
  const double v = rho_ < 0.0 ? k.x : -k.x;
  const double hk = u * v;
  double value = 0.0;
  if (oneMinusSquare_ > 0.0) {
    const double as = oneMinusSquare_;
    const double a = std::sqrt(as);
    const double bs = (u - v) * (u - v);
    const double c = (4.0 - hk) / 8.0;
    const double d = (12.0 - hk) / 80.0;
    const double exponent = -(bs / as + hk) / 2.0;
    if (exponent > kNegligibleExponent) {
      value = a * std::exp(exponent) * (1.0 - c * (bs - as) * (1.0 - d * bs) / 3.0 + c * d * as * as);
    }
    if (hk > kNegligibleExponent) {
      const double b = std::sqrt(bs);
      const double tail = std::sqrt(kTwoPi) * NormalCdf(-b / a);
      value -= std::exp(-hk / 2.0) * tail * b * (1.0 - c * bs * (1.0 - d * bs) / 3.0);
    }
    double sum = 0.0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(nodes_); ++i) {
      const double xs = nodeA_[i];
      const double nodeExponent = -(bs / xs + hk) / 2.0;
      if (nodeExponent > kNegligibleExponent) {
        const double series = 1.0 + c * xs * (1.0 + 5.0 * d * xs);
        const double exact = std::exp(-(hk / 2.0) * nodeB_[i]) * nodeC_[i];
        sum += weights_[i] * std::exp(nodeExponent) * (series - exact);
      }
    }
    value = (halfAngle_ * sum - value) / kTwoPi;
  }
  if (rho_ > 0.0) return value + std::min(h.below, k.below);
  if (u >= v) return -value;
  // P(X > u, Y < -v) at rho = -1, less the correction.
  const double limit = u < 0.0 ? k.below - h.above : h.below - k.above;
  return limit - value;
}

double BivariateNormalAtRho::Density(double h, double k) const {
  if (std::isinf(h) || std::isinf(k)) return 0.0;
  return densityScale_ * std::exp(-(h * h - 2.0 * rho_ * h * k + k * k) / (2.0 * oneMinusSquare_));
}

// d/drho log phi2 = rho / (1 - rho^2) + (h k (1 + rho^2) - rho (h^2 + k^2)) / (1 - rho^2)^2.
double BivariateNormalAtRho::DensityRhoDerivative(double h, double k, double density) const {
  if (std::isinf(h) || std::isinf(k)) return 0.0;
  const double logDerivative =
      rho_ / oneMinusSquare_ +
      (h * k * (1.0 + rho_ * rho_) - rho_ * (h * h + k * k)) / (oneMinusSquare_ * oneMinusSquare_);
  return density * logDerivative;
}

}  // namespace velmora::ordinal
