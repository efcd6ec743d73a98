#pragma once

#include <Eigen/Dense>
#include <cstdint>
#include <optional>
#include <vector>

#include "analysis/simulation/cross_product.h"
#include "analysis/simulation/mersenne_twister.h"
#include "analysis/simulation/symmetric_eigenvalues.h"
#include "analysis/simulation/whole_cross_product.h"

namespace velmora::criteria {

// A population as its samples read it. Where the data are whole numbers
// whose sums WholeCrossProducts takes exactly, its columns one after the
// other in 16 bits, each less the smallest value of the data's column;
// otherwise its rows, each centred on the population's column means (so
// that a sample's cross-products lose no digits to its means) and padded
// with zeros to the width the cross-products take.
struct SampledPopulation {
  using PaddedRows = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;

  Eigen::Index cases = 0;
  std::vector<std::int16_t> whole;
  PaddedRows rows;
};

// `population` as its samples read it, `origins` the data's smallest values
// where they are whole numbers (see WholeNumberOrigins).
SampledPopulation SampledFrom(const Eigen::MatrixXd& population,
                              const std::optional<Eigen::RowVectorXd>& origins);

// One thread's buffers for drawing samples and taking their eigenvalues,
// allocated once for all its samples.
class SampleWorker {
 public:
  SampleWorker(Eigen::Index subjects, Eigen::Index variables, bool whole);

  // The root mean square difference between the eigenvalues of a sample
  // drawn with replacement from `population` and `actual` (ascending).
  double Difference(const SampledPopulation& population, const Eigen::VectorXd& actual,
                    simulation::MersenneTwister64 bits);

 private:
  void AddRows(const SampledPopulation::PaddedRows& rows);
  void AddColumns(const std::int16_t* columns, Eigen::Index cases);

  std::vector<std::uint32_t> drawn_;  // the population's rows drawn into the sample
  simulation::CrossProductAccumulator products_;
  simulation::WholeCrossProducts wholeProducts_;
  Eigen::MatrixXd correlation_;  // the lower triangle
  simulation::SymmetricEigenvalues eigenvalues_;
};

}  // namespace velmora::criteria
