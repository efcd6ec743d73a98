#pragma once

#include <Eigen/Dense>

namespace velmora::analysis {

// Puts squared multiple correlations on the diagonal of a correlation
// matrix, of which only the lower triangle is read and written:
// SMC_i = 1 - 1 / (R^-1)_ii. A singular matrix has no inverse: when the
// Cholesky factorisation fails or some (R^-1)_ii exceeds 1e12 (SMC within
// 1e-12 of 1), each SMC is its limit instead, from the eigenvalues: 1 for a
// variable that is a linear combination of the others (a copied column, a
// sum of columns), the squared multiple correlation on the others for the
// rest. Only when `singular` is set (no more subjects than variables, where
// every variable is such a combination) every variable gets instead its
// largest absolute correlation with another variable. Gives whether it did
// so.
class SmcReducer {
 public:
  explicit SmcReducer(Eigen::Index size) : cholesky_(size), inverseDiagonal_(size), eigen_(size) {}

  bool Reduce(Eigen::MatrixXd& lowerCorrelation, bool singular);

 private:
  bool InverseDiagonal(const Eigen::MatrixXd& lowerCorrelation);
  void LimitingInverseDiagonal(const Eigen::MatrixXd& lowerCorrelation);

  Eigen::LLT<Eigen::MatrixXd> cholesky_;
  Eigen::VectorXd inverseDiagonal_;
  Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> eigen_;
};

}  // namespace velmora::analysis
