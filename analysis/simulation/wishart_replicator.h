#pragma once

#include <Eigen/Dense>
#include <vector>

#include "analysis/base/study_size.h"
#include "analysis/simulation/normal_generator.h"

namespace velmora::simulation {

// The correlation matrix of subjects x variables independent standard
// normal values, drawn without the data: the matrix of centred sums of
// squares and cross-products of such data is Wishart with n = subjects - 1
// degrees of freedom and identity scale, and by Bartlett's decomposition it
// is L L^T with L lower triangular, L_ii the root of a chi-square variate
// with n - i degrees of freedom (i from 0) and normal variates below the
// diagonal. With n < variables the matrix is singular of rank n and L keeps
// only its first n columns (the same decomposition of the data's QR factor),
// so every study size is covered. The cost grows with the variables only,
// not with the subjects; the distribution is exactly that of the data's.
//
// Draw order, fixed: the normals of L row by row (left to right), then the
// chi-square variates of the diagonal from the top. The triangular product
// sums in a fixed order too, so a given stream gives the same bits on every
// IEEE platform.
class WishartReplicator {
 public:
  explicit WishartReplicator(StudySize size);

  // A fresh matrix from `normal`, lower triangle only (the upper one stays 0).
  const Eigen::MatrixXd& Correlation(NormalGenerator& normal);

 private:
  void DrawFactor(NormalGenerator& normal);
  void FormScatter();

  static constexpr std::size_t kBlock = 4;  // entries of the product formed at a time

  int variables_;
  int degrees_;                  // subjects - 1
  int columns_;                  // of L: min(degrees, variables)
  std::vector<double> normals_;  // below the diagonal of L, row by row
  std::size_t stride_;           // variables rounded up to a whole block
  std::vector<double> factor_;   // L by columns: L(j, k) at k * stride + j, 0 above the diagonal and beyond
  std::vector<double> rows_;     // L by rows: L(i, k) at i * columns + k
  std::vector<double> scatter_;  // L L^T, lower triangle by rows
  Eigen::MatrixXd correlation_;
};

}  // namespace velmora::simulation
