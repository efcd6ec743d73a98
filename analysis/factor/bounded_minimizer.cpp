#include "analysis/factor/bounded_minimizer.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <vector>

namespace velmora::factor {
namespace {

constexpr int kMemory = 8;
constexpr double kSufficientDecrease = 1e-4;
constexpr int kMostHalvings = 60;
constexpr double kRounding = 1e-13;

struct Pair {
  Eigen::VectorXd step;
  Eigen::VectorXd change;  // of the gradient over the step
  double curvature;        // step . change, positive
};

Eigen::VectorXd Clamped(const Eigen::VectorXd& x, const BoxLimits& limits) {
  return x.cwiseMax(limits.lower).cwiseMin(limits.upper);
}

// The coordinates free to move: inside the box, or at a bound with the
// gradient pointing into it.
Eigen::VectorXd FreeMask(const Eigen::VectorXd& x, const Eigen::VectorXd& gradient, const BoxLimits& limits) {
  Eigen::VectorXd mask = Eigen::VectorXd::Ones(x.size());
  for (Eigen::Index i = 0; i < x.size(); ++i) {
    if ((x[i] <= limits.lower && gradient[i] > 0.0) || (x[i] >= limits.upper && gradient[i] < 0.0))
      mask[i] = 0.0;
  }
  return mask;
}

// The quasi-Newton direction on the free coordinates: the two-loop
// recursion over the stored pairs, the initial Hessian scaled by the latest
// pair's curvature.
Eigen::VectorXd Direction(const std::deque<Pair>& pairs, const Eigen::VectorXd& gradient,
                          const Eigen::VectorXd& mask) {
  Eigen::VectorXd q = gradient.cwiseProduct(mask);
  std::vector<double> alpha(pairs.size());
  for (std::size_t k = pairs.size(); k-- > 0;) {
    alpha[k] = pairs[k].step.cwiseProduct(mask).dot(q) / pairs[k].curvature;
    q -= alpha[k] * pairs[k].change.cwiseProduct(mask);
  }
  if (!pairs.empty()) q *= pairs.back().curvature / pairs.back().change.squaredNorm();
  for (std::size_t k = 0; k < pairs.size(); ++k) {
    const double beta = pairs[k].change.cwiseProduct(mask).dot(q) / pairs[k].curvature;
    q += (alpha[k] - beta) * pairs[k].step.cwiseProduct(mask);
  }
  return -q.cwiseProduct(mask);
}

}  // namespace

BoxMinimum MinimizeInBox(const SmoothFunction& function, const Eigen::VectorXd& start,
                         const BoxLimits& limits) {
  BoxMinimum result;
  Eigen::VectorXd x = Clamped(start, limits);
  Eigen::VectorXd gradient(x.size());
  double value = function(x, gradient);
  std::deque<Pair> pairs;
  Eigen::VectorXd trial(x.size());
  Eigen::VectorXd trialGradient(x.size());
  const auto projected = [&](const Eigen::VectorXd& at, const Eigen::VectorXd& g) {
    return (at - Clamped(at - g, limits)).lpNorm<Eigen::Infinity>();
  };
  // A function that is not finite at the start (whose gradient is then
  // unset) gives no direction to go.
  if (!std::isfinite(value)) {
    result.point = x;
    result.value = value;
    result.projectedGradient = std::numeric_limits<double>::infinity();
    return result;
  }
  for (;;) {
    result.projectedGradient = projected(x, gradient);
    if (result.projectedGradient <= limits.gradientTolerance) {
      result.converged = true;
      break;
    }
    if (result.iterations >= limits.mostIterations) break;
    ++result.iterations;
    const Eigen::VectorXd mask = FreeMask(x, gradient, limits);
    Eigen::VectorXd direction = Direction(pairs, gradient, mask);
    if (!(direction.dot(gradient) < 0.0)) {
      pairs.clear();
      direction = -gradient.cwiseProduct(mask);
    }
    // A first step, without curvature to go by, moves no coordinate by more
    // than a tenth of the box.
    double length = 1.0;
    if (pairs.empty()) {
      const double largest = direction.lpNorm<Eigen::Infinity>();
      if (largest > 0.0) length = std::min(1.0, 0.1 * (limits.upper - limits.lower) / largest);
    }
    bool lowered = false;
    for (int halving = 0; halving < kMostHalvings; ++halving, length *= 0.5) {
      trial = Clamped(x + length * direction, limits);
      if (trial == x) break;
      const double trialValue = function(trial, trialGradient);
      if (!std::isfinite(trialValue)) continue;
      // Near the minimum the function's rounding hides its decrease; there a
      // step within that rounding counts when it brings the gradient closer to 0.
      const bool decreased = trialValue <= value + kSufficientDecrease * gradient.dot(trial - x);
      const bool withinRounding =
          std::abs(trialValue - value) <= kRounding * std::max(1.0, std::abs(value)) &&
          projected(trial, trialGradient) < result.projectedGradient;
      if (decreased || withinRounding) {
        lowered = true;
        Pair pair{trial - x, trialGradient - gradient, 0.0};
        pair.curvature = pair.step.dot(pair.change);
        x = trial;
        gradient = trialGradient;
        value = trialValue;
        if (pair.curvature > 1e-12 * pair.step.norm() * pair.change.norm()) {
          pairs.push_back(std::move(pair));
          if (pairs.size() > kMemory) pairs.pop_front();
        }
        break;
      }
    }
    if (!lowered) {
      if (!pairs.empty()) {
        pairs.clear();  // try once more down the plain gradient
        continue;
      }
      result.projectedGradient = projected(x, gradient);
      result.converged = result.projectedGradient <= std::sqrt(limits.gradientTolerance);
      break;
    }
  }
  result.point = x;
  result.value = value;
  return result;
}

}  // namespace velmora::factor
