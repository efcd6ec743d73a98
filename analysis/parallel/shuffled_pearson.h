#pragma once

#include <memory>
#include <vector>

#include "analysis/base/correlation_type.h"
#include "analysis/parallel/reference_source.h"

namespace velmora::analysis {

// A study's columns made ready for drawing Pearson reference data from
// them: each scaled by a power of two to within +-1 and then standardised
// over its present values. A correlation does not change when a column is
// shifted and scaled, also over any subset of its rows, so this loses
// nothing and keeps every sum of products far from overflow.
struct StandardisedColumns {
  std::vector<std::vector<double>> columns;  // NaN where missing
  bool missing = false;                      // some value is missing: correlations pair by pair
};
std::shared_ptr<const StandardisedColumns> Standardised(const StudyColumns& columns);

// Pearson correlations of the study's columns permuted or resampled, one
// data set per call; a data set that cannot be correlated is drawn again
// (see kMostDrawAttempts).
class ShuffledPearsonSource final : public ReferenceSource {
 public:
  ShuffledPearsonSource(ReferenceData reference, std::shared_ptr<const StandardisedColumns> data);

  const Eigen::MatrixXd& Correlation(simulation::MersenneTwister64& bits,
                                     simulation::NormalGenerator& normal) override;

 private:
  bool Correlate();  // false when some correlation is not defined
  bool CorrelatePairwise();

  ReferenceData reference_;
  std::shared_ptr<const StandardisedColumns> data_;
  std::vector<std::vector<double>> drawn_;
  std::vector<double> first_;  // pairwise: the pair's present values
  std::vector<double> second_;
  Eigen::MatrixXd correlation_;
};

}  // namespace velmora::analysis
