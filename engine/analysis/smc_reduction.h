#pragma once

#include <Eigen/Dense>

namespace velmora::analysis {

// Puts squared multiple correlations on the diagonal of a correlation
// matrix, of which only the lower triangle is read and written:
// SMC_i = 1 - 1 / (R^-1)_ii. A singular matrix has no inverse, and a variable
// that is a linear combination of the others has SMC 1; when the Cholesky
// factorisation fails or some (R^-1)_ii exceeds 1e12 (SMC within 1e-12 of 1),
// and always when `singular` is set, every variable gets instead its largest
// absolute correlation with another variable. Gives whether it did so.
class SmcReducer {
 public:
  explicit SmcReducer(Eigen::Index size) : cholesky_(size), inverseDiagonal_(size) {}

  bool Reduce(Eigen::MatrixXd& lowerCorrelation, bool singular);

 private:
  bool InverseDiagonal(const Eigen::MatrixXd& lowerCorrelation);

  Eigen::LLT<Eigen::MatrixXd> cholesky_;
  Eigen::VectorXd inverseDiagonal_;
};

}  // namespace velmora::analysis
