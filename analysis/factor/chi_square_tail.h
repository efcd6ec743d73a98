#pragma once

namespace velmora::factor {

// The regularized upper incomplete gamma function Q(a, x) = Gamma(a, x) /
// Gamma(a) for a > 0 and x >= 0: by the power series of P = 1 - Q below
// x = a + 1 and by the continued fraction of Q above (Lentz's method), each
// to a relative accuracy near the double precision, so that tails far below
// 1e-300 keep their digits until they underflow. NaN outside the domain.
double UpperIncompleteGamma(double a, double x);

// The probability that a chi-square variate of `degrees` (> 0) degrees of
// freedom exceeds `statistic`: Q(degrees / 2, statistic / 2); 1 at or below 0.
double ChiSquareUpperTail(double statistic, double degrees);

}  // namespace velmora::factor
