#include "simulation/wishart_replicator.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "simulation/chi_square.h"

namespace velmora::simulation {
namespace {

std::size_t Index(int a) { return static_cast<std::size_t>(a); }

// Entries of L below the diagonal: row i holds min(i, columns) of them.
std::size_t BelowDiagonal(int variables, int columns) {
  std::size_t count = 0;
  for (int i = 0; i < variables; ++i) count += Index(std::min(i, columns));
  return count;
}

}  // namespace

WishartReplicator::WishartReplicator(StudySize size)
    : variables_(size.variables),
      degrees_(size.subjects - 1),
      columns_(std::min(size.subjects - 1, size.variables)),
      normals_(BelowDiagonal(variables_, columns_)),
      factor_(Index(columns_) * Index(variables_), 0.0),
      scatter_(Index(variables_) * Index(variables_), 0.0),
      correlation_(Eigen::MatrixXd::Zero(size.variables, size.variables)) {}

const Eigen::MatrixXd& WishartReplicator::Correlation(NormalGenerator& normal) {
  DrawFactor(normal);
  FormScatter();
  const Eigen::Index v = variables_;
  Eigen::VectorXd scale(v);
  for (Eigen::Index i = 0; i < v; ++i) scale[i] = 1.0 / std::sqrt(scatter_[static_cast<std::size_t>(i * v + i)]);
  for (Eigen::Index i = 0; i < v; ++i) {
    for (Eigen::Index j = 0; j <= i; ++j) {
      correlation_(i, j) = scatter_[static_cast<std::size_t>(i * v + j)] * scale[i] * scale[j];
    }
  }
  return correlation_;
}

void WishartReplicator::DrawFactor(NormalGenerator& normal) {
  normal.Fill(normals_);
  const std::size_t v = Index(variables_);
  std::size_t next = 0;
  for (int i = 0; i < variables_; ++i) {
    for (int k = 0; k < std::min(i, columns_); ++k) factor_[Index(k) * v + Index(i)] = normals_[next++];
  }
  for (int i = 0; i < columns_; ++i) factor_[Index(i) * v + Index(i)] = std::sqrt(ChiSquare(normal, degrees_ - i));
}

// Row i of L L^T: (L L^T)(i, j) = sum over k <= min(j, columns - 1) of
// L(i, k) L(j, k), added for k = 0, 1, ... in turn. The inner loop runs over
// j, each sum on its own, so vector units change no rounding.
void WishartReplicator::FormScatter() {
  const std::size_t v = Index(variables_);
  for (std::size_t i = 0; i < v; ++i) {
    double* row = scatter_.data() + i * v;
    std::fill(row, row + i + 1, 0.0);
    const std::size_t terms = std::min(i + 1, Index(columns_));
    for (std::size_t k = 0; k < terms; ++k) {
      const double* column = factor_.data() + k * v;
      const double left = column[i];
      for (std::size_t j = k; j <= i; ++j) row[j] += left * column[j];
    }
  }
}

}  // namespace velmora::simulation
