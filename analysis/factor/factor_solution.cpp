#include "analysis/factor/factor_solution.h"

namespace velmora::factor {

std::vector<int> HeywoodCases(const Eigen::VectorXd& uniquenesses) {
  std::vector<int> cases;
  for (Eigen::Index i = 0; i < uniquenesses.size(); ++i) {
    if (uniquenesses[i] <= kLeastUniqueness) cases.push_back(static_cast<int>(i));
  }
  return cases;
}

}  // namespace velmora::factor
