#include "analysis/simulation/symmetric_eigenvalues.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmora::simulation {
namespace {

constexpr double kEpsilon = std::numeric_limits<double>::epsilon();
constexpr int kSweepsPerEigenvalue = 30;

// An off-diagonal entry (given squared) too small to matter beside its two
// diagonal neighbours: the matrix splits there.
bool Negligible(double square, double left, double right) {
  const double scale = kEpsilon * (std::abs(left) + std::abs(right));
  return square <= scale * scale || square <= std::numeric_limits<double>::min();
}

}  // namespace

SymmetricEigenvalues::SymmetricEigenvalues(Eigen::Index size)
    : reduction_(size), values_(size), squares_(size), fallback_(size) {}

const Eigen::VectorXd& SymmetricEigenvalues::Compute(const Eigen::MatrixXd& matrix) {
  // The analyser takes the buffer Eigen's product puts on the stack or the
  // heap, and frees in its destructor, for a leak.
  reduction_.compute(matrix);  // NOLINT(clang-analyzer-unix.Malloc)
  values_ = reduction_.diagonal();
  const Eigen::Index n = values_.size();
  for (Eigen::Index i = 0; i + 1 < n; ++i) {
    const double e = reduction_.subDiagonal()[i];
    squares_[i] = e * e;
  }
  if (!Iterate() || !values_.allFinite()) {
    fallback_.compute(matrix, Eigen::EigenvaluesOnly);
    values_ = fallback_.eigenvalues();
  }
  std::sort(values_.begin(), values_.end());
  return values_;
}

// Splits off one converged eigenvalue after another at the bottom of the
// unreduced block that ends there. Gives false when it takes too long.
bool SymmetricEigenvalues::Iterate() {
  const Eigen::Index n = values_.size();
  const Eigen::Index mostSweeps = kSweepsPerEigenvalue * n;
  Eigen::Index sweeps = 0;
  for (Eigen::Index high = n - 1; high > 0;) {
    if (Negligible(squares_[high - 1], values_[high - 1], values_[high])) {
      squares_[high - 1] = 0.0;
      --high;
      continue;
    }
    Eigen::Index low = high - 1;
    while (low > 0 && !Negligible(squares_[low - 1], values_[low - 1], values_[low])) --low;
    if (++sweeps > mostSweeps) return false;
    // Wilkinson's shift: the eigenvalue of the trailing 2 x 2 block nearer
    // its last diagonal entry.
    const double half = 0.5 * (values_[high - 1] - values_[high]);
    const double square = squares_[high - 1];
    const double root = std::sqrt(half * half + square);
    Sweep(low, high, values_[high] - square / (half + (half < 0.0 ? -root : root)));
  }
  return true;
}

// One QR step with the given shift on the unreduced block low..high, in
// the squared off-diagonal entries: c and s are the squared cosine and sine
// of each rotation, gamma the shifted diagonal entry the rotation leaves
// behind, p its square over c. The trace of each 2 x 2 rotation is kept.
void SymmetricEigenvalues::Sweep(Eigen::Index low, Eigen::Index high, double shift) {
  double c = 1.0;
  double s = 0.0;
  double gamma = values_[low] - shift;
  double p = gamma * gamma;
  for (Eigen::Index i = low; i < high; ++i) {
    const double square = squares_[i];
    const double r = p + square;
    if (i > low) squares_[i - 1] = s * r;
    const double previousC = c;
    c = p / r;
    s = square / r;
    const double previousGamma = gamma;
    const double next = values_[i + 1] - shift;
    gamma = c * next - s * previousGamma;
    values_[i] = previousGamma + next - gamma + shift;
    p = c != 0.0 ? gamma * gamma / c : previousC * square;
  }
  squares_[high - 1] = s * p;
  values_[high] = gamma + shift;
}

}  // namespace velmora::simulation
