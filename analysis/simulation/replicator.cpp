#include "analysis/simulation/replicator.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace velmora::simulation {
namespace {

// Subjects drawn and folded into the cross-products at a time: few enough
// for the batch to stay in the first-level cache.
constexpr int kBatchRows = 32;

}  // namespace

Replicator::Replicator(StudySize size)
    : size_(size),
      products_(static_cast<std::size_t>(size.variables)),
      batch_(kBatchRows * products_.Width(), 0.0),
      correlation_(Eigen::MatrixXd::Zero(size.variables, size.variables)) {}

const Eigen::MatrixXd& Replicator::Correlation(NormalGenerator& normal) {
  DrawData(normal);
  FormCorrelation();
  return correlation_;
}

void Replicator::DrawData(NormalGenerator& normal) {
  const std::size_t width = products_.Width();
  const auto variables = static_cast<std::size_t>(size_.variables);
  products_.Reset();
  for (int first = 0; first < size_.subjects; first += kBatchRows) {
    const int rows = std::min(kBatchRows, size_.subjects - first);
    for (int r = 0; r < rows; ++r) {
      normal.Fill(std::span<double>(batch_.data() + static_cast<std::size_t>(r) * width, variables));
    }
    products_.AddRows(batch_.data(), static_cast<std::size_t>(rows));
  }
}

// Centres the cross-products into (n - 1) times the covariances, then
// scales them to correlations; fills the lower triangle only.
void Replicator::FormCorrelation() {
  const std::size_t width = products_.Width();
  const std::vector<double>& sums = products_.Sums();
  const std::vector<double>& columnSums = products_.ColumnSums();
  const double n = size_.subjects;
  const Eigen::Index v = size_.variables;
  auto covariance = [&](Eigen::Index i, Eigen::Index j) {
    const auto a = static_cast<std::size_t>(i);
    const auto b = static_cast<std::size_t>(j);
    return sums[a * width + b] - columnSums[a] * columnSums[b] / n;
  };
  Eigen::VectorXd scale(v);
  for (Eigen::Index i = 0; i < v; ++i) scale[i] = 1.0 / std::sqrt(covariance(i, i));
  for (Eigen::Index j = 0; j < v; ++j) {
    for (Eigen::Index i = j; i < v; ++i) correlation_(i, j) = covariance(i, j) * scale[i] * scale[j];
  }
}

}  // namespace velmora::simulation
