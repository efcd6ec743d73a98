#include "analysis/simulation/wishart_replicator.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "analysis/simulation/chi_square.h"

namespace velmora::simulation {
namespace {

std::size_t Index(int a) {
  return static_cast<std::size_t>(a);
}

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
      stride_((Index(variables_) + kBlock - 1) / kBlock * kBlock),
      factor_(Index(columns_) * stride_, 0.0),
      rows_(Index(columns_) * Index(variables_), 0.0),
      scatter_(Index(variables_) * Index(variables_), 0.0),
      correlation_(Eigen::MatrixXd::Zero(size.variables, size.variables)) {}

const Eigen::MatrixXd& WishartReplicator::Correlation(NormalGenerator& normal) {
  DrawFactor(normal);
  FormScatter();
  const Eigen::Index v = variables_;
  Eigen::VectorXd scale(v);
  for (Eigen::Index i = 0; i < v; ++i)
    scale[i] = 1.0 / std::sqrt(scatter_[static_cast<std::size_t>(i * v + i)]);
  for (Eigen::Index i = 0; i < v; ++i) {
    for (Eigen::Index j = 0; j <= i; ++j) {
      correlation_(i, j) = scatter_[static_cast<std::size_t>(i * v + j)] * scale[i] * scale[j];
    }
  }
  return correlation_;
}

void WishartReplicator::DrawFactor(NormalGenerator& normal) {
  normal.Fill(normals_);
  std::size_t next = 0;
  for (int i = 0; i < variables_; ++i) {
    for (int k = 0; k < std::min(i, columns_); ++k) {
      rows_[Index(i) * Index(columns_) + Index(k)] = factor_[Index(k) * stride_ + Index(i)] =
          normals_[next++];
    }
  }
  for (int i = 0; i < columns_; ++i) {
    rows_[Index(i) * Index(columns_) + Index(i)] = factor_[Index(i) * stride_ + Index(i)] =
        std::sqrt(ChiSquare(normal, degrees_ - i));
  }
}

// Row i of L L^T: (L L^T)(i, j) = sum over k <= min(i, j, columns - 1) of
// L(i, k) L(j, k), added for k = 0, 1, ... in turn (L(j, k) is 0 for k > j, so
// a block of four j may run k to its largest j). Four sums at a time are
// held in registers, each on its own, so vector units change no rounding.
void WishartReplicator::FormScatter() {
  const std::size_t v = Index(variables_);
  const std::size_t columns = Index(columns_);
  for (std::size_t i = 0; i < v; ++i) {
    const double* left = rows_.data() + i * columns;
    double* row = scatter_.data() + i * v;
    for (std::size_t j0 = 0; j0 <= i; j0 += kBlock) {
      const std::size_t terms = std::min({i, j0 + kBlock - 1, columns - 1}) + 1;
      double sums[kBlock] = {};
      for (std::size_t k = 0; k < terms; ++k) {
        const double* column = factor_.data() + k * stride_ + j0;
        for (std::size_t b = 0; b < kBlock; ++b) sums[b] += left[k] * column[b];
      }
      for (std::size_t b = 0; b < kBlock && j0 + b <= i; ++b) row[j0 + b] = sums[b];
    }
  }
}

}  // namespace velmora::simulation
