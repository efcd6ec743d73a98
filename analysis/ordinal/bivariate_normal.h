#pragma once

#include <array>

namespace velmora::ordinal {

// Phi(x), the standard normal distribution function; accurate in both tails
// (from erfc, so that Phi(-40) is not rounded to 0).
double NormalCdf(double x);

// Phi^-1(p) for 0 < p < 1 to full double accuracy (Wichura's rational
// approximations, algorithm AS 241).
double NormalQuantile(double p);

// P(X <= h, Y <= k) for a standard bivariate normal with correlation rho in
// [-1, 1]; h and k may be +-infinity. Absolute error below 1e-14: Genz's
// refinement of Drezner and Wesolowsky's method, Gauss-Legendre rules of 6,
// 12 or 20 points chosen by |rho|.
double BivariateNormalCdf(double h, double k, double rho);

// The standard bivariate normal density at (h, k); 0 when h or k is
// infinite. Needs |rho| < 1.
double BivariateNormalDensity(double h, double k, double rho);

// A bound of one axis with both of its tail probabilities, worked out once
// where many distribution values share the same bounds.
struct NormalBound {
  double x = 0.0;
  double below = 0.0;  // Phi(x)
  double above = 0.0;  // Phi(-x), exact in the upper tail where 1 - Phi(x) is not
};
NormalBound MakeBound(double x);

// The bivariate normal at one correlation: the quadrature nodes that depend
// on rho alone are set up once, so that each value at a new (h, k) costs
// only the exponentials of the rule. Maximum likelihood estimation evaluates
// a whole grid of bounds at each trial rho.
class BivariateNormalAtRho {
 public:
  explicit BivariateNormalAtRho(double rho);

  // P(X <= h.x, Y <= k.x); the same value as BivariateNormalCdf.
  double Cdf(const NormalBound& h, const NormalBound& k) const;

  // The density, and its derivative with respect to rho; both 0 when h or k
  // is infinite; need |rho| < 1.
  double Density(double h, double k) const;
  double DensityRhoDerivative(double h, double k, double density) const;

 private:
  static constexpr int kMostNodes = 20;

  double NearIndependence(const NormalBound& h, const NormalBound& k) const;
  double NearDependence(const NormalBound& h, const NormalBound& k) const;

  double rho_;
  double oneMinusSquare_;   // 1 - rho^2
  double densityScale_;     // 1 / (2 pi sqrt(1 - rho^2))
  double halfAngle_ = 0.0;  // asin(rho) / 2, or sqrt(1 - rho^2) / 2 near dependence
  int nodes_ = 0;
  std::array<double, kMostNodes> weights_{};
  // Per node, what depends on rho alone. Near independence: the sine of the
  // node's angle and 1 / its cosine squared. Near dependence: the squared
  // offset xs, xs / (1 + sqrt(1 - xs))^2 and 1 / sqrt(1 - xs).
  std::array<double, kMostNodes> nodeA_{};
  std::array<double, kMostNodes> nodeB_{};
  std::array<double, kMostNodes> nodeC_{};
};

}  // namespace velmora::ordinal
