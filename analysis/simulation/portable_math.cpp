#include "analysis/simulation/portable_math.h"

#include <cmath>
#include <limits>

namespace velmora::simulation {
namespace {

// ln 2 split so that k * kLn2High is exact for |k| < 2^11.
constexpr double kLn2High = 6.93147180369123816490e-01;
constexpr double kLn2Low = 1.90821492927058770002e-10;
constexpr double kInverseLn2 = 1.44269504088896338700e+00;
constexpr double kSqrtHalf = 0.70710678118654752440;

// exp(r) for |r| <= ln(2)/2 by its Taylor series to degree 14; the first
// omitted term is below 1e-19 relative.
double ExpReduced(double r) {
  double sum = 1.0;
  for (int k = 14; k >= 1; --k) {
    sum = 1.0 + r * sum / k;
  }
  return sum;
}

// log(m) for m in [sqrt(1/2), sqrt(2)) as 2 atanh(s), s = (m - 1) / (m + 1),
// |s| <= 0.172; the series in s^2 is cut where its terms drop below 1e-19.
double LogReduced(double m) {
  const double f = m - 1.0;  // exact for m in [1/2, 2]
  const double s = f / (2.0 + f);
  const double z = s * s;
  double series = 0.0;
  for (int k = 12; k >= 1; --k) {
    series = z * (1.0 / (2 * k + 1) + series);
  }
  // 2 s = f - s f, so log(m) = 2 s (1 + series) = f - s (f - 2 series),
  // which keeps the exact f as the leading term.
  return f - s * (f - 2.0 * series);
}

}  // namespace

double PortableExp(double x) noexcept {
  if (std::isnan(x)) return x;
  if (x > 709.782712893384) return std::numeric_limits<double>::infinity();
  if (x < -745.2) return 0.0;
  const double k = std::floor(x * kInverseLn2 + 0.5);
  const double r = (x - k * kLn2High) - k * kLn2Low;
  return std::ldexp(ExpReduced(r), static_cast<int>(k));
}

double PortableLog(double x) noexcept {
  if (std::isnan(x) || x < 0.0) return std::numeric_limits<double>::quiet_NaN();
  if (x == 0.0) return -std::numeric_limits<double>::infinity();
  if (std::isinf(x)) return x;
  int exponent = 0;
  double m = std::frexp(x, &exponent);  // x = m * 2^exponent, m in [1/2, 1)
  if (m < kSqrtHalf) {
    m *= 2.0;
    --exponent;
  }
  const double e = exponent;
  return e * kLn2High + (LogReduced(m) + e * kLn2Low);
}

}  // namespace velmora::simulation
