/*
 * Turns a study's columns once into scaled, standardised copies, then on each call draws every
 * column by permutation or resampling into drawn_ and fills the strict lower triangle of
 * correlation_ from them. Complete data take Correlate, which centres whole drawn columns. Data
 * with any missing value take CorrelatePairwise, which correlates each pair over the rows where
 * both are present, using first_ and second_ as scratch. A draw whose correlations are undefined
 * is drawn again, up to kMostDrawAttempts times, and then an InputError is thrown.
 */
#include "analysis/parallel/shuffled_pearson.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "analysis/base/input_error.h"
#include "analysis/parallel/data_reference.h"
#include "analysis/simulation/column_draw.h"

namespace velmora::analysis {
namespace {

// The values of `column` centred on their mean, in place; gives their sum
// of squares.
double Centre(std::span<double> column) {
  double sum = 0.0;
  for (const double x : column) sum += x;
  // The mean is over every element given, so the pairwise path centres over the pair's shared
  // rows, not over the whole column.
  const double mean = sum / static_cast<double>(column.size());
  double squares = 0.0;
  for (double& x : column) {
    x -= mean;
    squares += x * x;
  }
  return squares;
}

// Both spans are expected to have a's length; on centred values this is the centred cross-product.
double Products(std::span<const double> a, std::span<const double> b) {
  double sum = 0.0;
  for (std::size_t r = 0; r < a.size(); ++r) sum += a[r] * b[r];
  return sum;
}

// At least 3 values, not all equal (their centred sum of squares then is
// positive: values that differ keep a difference after scaling to +-1).
constexpr std::size_t kLeastPairRows = 3;

}  // namespace

std::shared_ptr<const StandardisedColumns> Standardised(const StudyColumns& columns) {
  auto data = std::make_shared<StandardisedColumns>();
  for (const std::vector<double>& given : columns) {
    std::vector<double> column = given;
    double largest = 0.0;
    for (const double x : column) {
      if (std::isnan(x)) {
        data->missing = true;
      } else {
        largest = std::max(largest, std::abs(x));
      }
    }
    int exponent = 0;
    // frexp writes largest as m times 2^exponent with m in [0.5, 1), so ldexp by -exponent brings
    // every value within +-1 with no rounding: for largest 300, exponent is 9 and values are
    // divided by 512.
    if (largest > 0.0) std::frexp(largest, &exponent);
    double sum = 0.0;
    std::size_t present = 0;
    for (double& x : column) {
      if (std::isnan(x)) continue;
      x = std::ldexp(x, -exponent);
      sum += x;
      ++present;
    }
    // Only present values count; a column with none gets mean 0.
    const double mean = present > 0 ? sum / static_cast<double>(present) : 0.0;
    double squares = 0.0;
    for (const double x : column) {
      if (!std::isnan(x)) squares += (x - mean) * (x - mean);
    }
    // A constant column keeps scale 1 and becomes all zeros, which both correlation paths reject
    // as having no variance.
    const double scale = squares > 0.0 ? 1.0 / std::sqrt(squares / static_cast<double>(present)) : 1.0;
    for (double& x : column) {
      if (!std::isnan(x)) x = (x - mean) * scale;
    }
    data->columns.push_back(std::move(column));
  }
  return data;
}

ShuffledPearsonSource::ShuffledPearsonSource(ReferenceData reference,
                                             std::shared_ptr<const StandardisedColumns> data)
    : reference_(reference),
      data_(std::move(data)),
      drawn_(data_->columns),
      correlation_(Eigen::MatrixXd::Identity(static_cast<Eigen::Index>(data_->columns.size()),
                                             static_cast<Eigen::Index>(data_->columns.size()))) {
  // The scratch vectors only matter for pairwise work; a pair never has more shared rows than the
  // first column's length, so no later push_back reallocates.
  if (data_->missing) {
    first_.reserve(data_->columns.front().size());
    second_.reserve(data_->columns.front().size());
  }
}

const Eigen::MatrixXd& ShuffledPearsonSource::Correlation(simulation::MersenneTwister64& bits,
                                                          simulation::NormalGenerator& /*normal*/) {
  // Every attempt redraws all columns from fresh bits, so a retry is a whole new data set.
  for (int attempt = 0; attempt < kMostDrawAttempts; ++attempt) {
    for (std::size_t c = 0; c < drawn_.size(); ++c) {
      DrawColumn<double>(reference_, data_->columns[c], drawn_[c], bits);
    }
    // Only entries below the diagonal are ever written, so the identity's unit diagonal remains; a
    // successful attempt rewrites every such entry left by a failed one.
    if (data_->missing ? CorrelatePairwise() : Correlate()) return correlation_;
  }
  throw InputError(
      "the reference data sets drawn from the data keep holding a variable without variance or a pair "
      "of variables with fewer than 3 values present together (" +
      std::to_string(kMostDrawAttempts) + " draws in a row): the data are too few for --reference " +
      std::string(ReferenceDataName(reference_)));
}

bool ShuffledPearsonSource::Correlate() {
  const auto v = static_cast<Eigen::Index>(drawn_.size());
  Eigen::VectorXd squares(v);
  for (Eigen::Index i = 0; i < v; ++i) {
    squares[i] = Centre(drawn_[static_cast<std::size_t>(i)]);
    // Written as !(> 0) so that a NaN sum of squares also fails.
    if (!(squares[i] > 0.0)) return false;
  }
  for (Eigen::Index j = 0; j < v; ++j) {
    for (Eigen::Index i = j + 1; i < v; ++i) {
      correlation_(i, j) =
          Products(drawn_[static_cast<std::size_t>(i)], drawn_[static_cast<std::size_t>(j)]) /
          std::sqrt(squares[i] * squares[j]);
    }
  }
  return true;
}

bool ShuffledPearsonSource::CorrelatePairwise() {
  const auto v = static_cast<Eigen::Index>(drawn_.size());
  for (Eigen::Index j = 0; j < v; ++j) {
    for (Eigen::Index i = j + 1; i < v; ++i) {
      const std::vector<double>& a = drawn_[static_cast<std::size_t>(i)];
      const std::vector<double>& b = drawn_[static_cast<std::size_t>(j)];
      first_.clear();
      second_.clear();
      for (std::size_t r = 0; r < a.size(); ++r) {
        if (std::isnan(a[r]) || std::isnan(b[r])) continue;
        first_.push_back(a[r]);
        second_.push_back(b[r]);
      }
      // With 2 rows present together the whole draw is rejected and redrawn.
      if (first_.size() < kLeastPairRows) return false;
      const double squaresA = Centre(first_);
      const double squaresB = Centre(second_);
      if (!(squaresA > 0.0) || !(squaresB > 0.0)) return false;
      correlation_(i, j) = Products(first_, second_) / std::sqrt(squaresA * squaresB);
    }
  }
  return true;
}

}  // namespace velmora::analysis
