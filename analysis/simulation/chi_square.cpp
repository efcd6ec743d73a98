#include "analysis/simulation/chi_square.h"

#include <cmath>

#include "analysis/simulation/portable_math.h"

namespace velmora::simulation {
namespace {

// Gamma(shape, 1) for shape >= 1. The candidate d (1 + c x)^3 with x normal
// is accepted by a cheap squeeze nearly always, by the exact log test
// otherwise; about 1 - 1/(60 shape) of the candidates are accepted.
double Gamma(NormalGenerator& normal, double shape) noexcept {
  const double d = shape - 1.0 / 3.0;
  const double c = 1.0 / std::sqrt(9.0 * d);
  for (;;) {
    double x = 0.0;
    double v = 0.0;
    do {
      x = normal();
      v = 1.0 + c * x;
    } while (v <= 0.0);
    v = v * v * v;
    const double u = normal.OpenUnitUniform();
    const double x2 = x * x;
    if (u < 1.0 - 0.0331 * x2 * x2) return d * v;
    if (PortableLog(u) < 0.5 * x2 + d * (1.0 - v + PortableLog(v))) return d * v;
  }
}

}  // namespace

double ChiSquare(NormalGenerator& normal, int degrees) noexcept {
  if (degrees < 2) {
    const double z = normal();
    return z * z;
  }
  return 2.0 * Gamma(normal, 0.5 * static_cast<double>(degrees));
}

}  // namespace velmora::simulation
