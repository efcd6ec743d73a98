#pragma once

#include <Eigen/Dense>
#include <functional>
#include <memory>

#include "analysis/simulation/mersenne_twister.h"
#include "analysis/simulation/normal_generator.h"

namespace velmora::analysis {

// One thread's supply of reference correlation matrices, one per
// replication. A source allocates what it needs once and draws each matrix
// from the replication's own stream only, so that a replication gives the
// same matrix on whichever thread it runs.
class ReferenceSource {
 public:
  ReferenceSource() = default;
  ReferenceSource(const ReferenceSource&) = delete;
  ReferenceSource& operator=(const ReferenceSource&) = delete;
  virtual ~ReferenceSource() = default;

  // The next matrix (its lower triangle is read), drawn from `bits` through
  // `normal` or directly; valid until the next call.
  virtual const Eigen::MatrixXd& Correlation(simulation::MersenneTwister64& bits,
                                             simulation::NormalGenerator& normal) = 0;

  // Whether the last matrix had to be smoothed to be positive definite.
  virtual bool LastSmoothed() const { return false; }
};

using ReferenceSourceMaker = std::function<std::unique_ptr<ReferenceSource>()>;

}  // namespace velmora::analysis
