#pragma once

#include <Eigen/Dense>
#include <vector>

#include "analysis/base/study_size.h"
#include "analysis/simulation/cross_product.h"
#include "analysis/simulation/normal_generator.h"

namespace velmora::simulation {

// One random data set after another for one study size: subjects x
// variables independent standard normal values, drawn subject by subject,
// and their correlation matrix. The memory is allocated once for all
// replications. Needs at least 2 subjects (any number of variables).
class Replicator {
 public:
  explicit Replicator(StudySize size);

  // Fresh data from `normal`; gives its correlation matrix, lower triangle
  // only (the upper one stays 0).
  const Eigen::MatrixXd& Correlation(NormalGenerator& normal);

 private:
  void DrawData(NormalGenerator& normal);

  StudySize size_;
  CrossProductAccumulator products_;
  std::vector<double> batch_;
  Eigen::MatrixXd correlation_;
};

}  // namespace velmora::simulation
