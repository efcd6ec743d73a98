#pragma once

#include <Eigen/Dense>
#include <functional>

namespace velmora::factor {

// A smooth function of a vector: gives its value at `point` and writes its
// gradient to `gradient` (already of the point's size).
using SmoothFunction = std::function<double(const Eigen::VectorXd& point, Eigen::VectorXd& gradient)>;

struct BoxLimits {
  double lower = 0.0;
  double upper = 1.0;
  // Converged when no coordinate's projected gradient (the step to the box
  // of a unit gradient step) exceeds this.
  double gradientTolerance = 1e-9;
  int mostIterations = 1000;
};

struct BoxMinimum {
  Eigen::VectorXd point;
  double value = 0.0;
  double projectedGradient = 0.0;  // the largest at `point`
  int iterations = 0;
  bool converged = false;
};

// Minimises `function` over the box lower <= x_i <= upper from `start`
// (moved into the box first) by projected limited-memory quasi-Newton steps:
// coordinates at a bound whose gradient points out of the box are held
// there, the others move along the BFGS direction built from the last few
// steps, and each step is cut back, along its projection onto the box,
// until it lowers the function enough (Armijo). Stops converged when the
// projected gradient is within the tolerance, or when no step lowers the
// function any more while the projected gradient is within the square root
// of the tolerance (the function's rounding then hides any further gain);
// otherwise after `mostIterations` or a stall, not converged. A function
// that is not finite at the start ends the search there, not converged.
BoxMinimum MinimizeInBox(const SmoothFunction& function, const Eigen::VectorXd& start,
                         const BoxLimits& limits);

}  // namespace velmora::factor
