/*
 * Draws a fresh data set of independent standard normal values on each call and reduces it to its
 * correlation matrix without keeping the whole data. DrawData resets the cross-product
 * accumulator, fills the reused batch buffer a few subjects at a time and adds each batch;
 * Correlation then turns the sums into the member matrix it returns.
 */
#include "analysis/simulation/replicator.h"

#include <algorithm>
#include <span>

namespace velmora::simulation {
namespace {

constexpr auto kBatchRows = static_cast<int>(CrossProductAccumulator::kBatchRows);

}  // namespace

Replicator::Replicator(StudySize size)
    : size_(size),
      products_(static_cast<std::size_t>(size.variables)),
      batch_(kBatchRows * products_.Width(), 0.0),
      correlation_(Eigen::MatrixXd::Zero(size.variables, size.variables)) {}

const Eigen::MatrixXd& Replicator::Correlation(NormalGenerator& normal) {
  DrawData(normal);
  products_.Correlation(size_.subjects, correlation_);
  return correlation_;
}

void Replicator::DrawData(NormalGenerator& normal) {
  const std::size_t width = products_.Width();
  const auto variables = static_cast<std::size_t>(size_.variables);
  products_.Reset();
  // A short last batch takes only the subjects that remain.
  for (int first = 0; first < size_.subjects; first += kBatchRows) {
    const int rows = std::min(kBatchRows, size_.subjects - first);
    for (int r = 0; r < rows; ++r) {
      normal.Fill(std::span<double>(batch_.data() + static_cast<std::size_t>(r) * width, variables));
    }
    products_.AddRows(batch_.data(), static_cast<std::size_t>(rows));
  }
}

}  // namespace velmora::simulation
