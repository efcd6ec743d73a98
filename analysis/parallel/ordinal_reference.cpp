/*
 * Builds per-thread sources of polychoric reference correlation matrices from ordinal study
 * columns. OrdinalReferenceSources codes each column into categories once, with the normal
 * thresholds of its category counts, and shares them read-only. Each OrdinalSource draws a data
 * set of categories per replication, by DrawColumn or by cutting normal values at the thresholds.
 * It estimates the set's polychoric matrix and runs SmoothToPositiveDefinite on it, redrawing from
 * the same stream when the estimate fails, up to kMostDrawAttempts times before throwing
 * InputError.
 */
#include "analysis/parallel/ordinal_reference.h"

#include <algorithm>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "analysis/base/input_error.h"
#include "analysis/ordinal/ordinal_column.h"
#include "analysis/ordinal/pair_fit.h"
#include "analysis/ordinal/polychoric.h"
#include "analysis/ordinal/smoothing.h"
#include "analysis/parallel/data_reference.h"
#include "analysis/simulation/column_draw.h"

namespace velmora::analysis {
namespace {

// The study's columns as categories, and for normal reference data the
// thresholds that cut a standard normal value into them.
struct OrdinalData {
  // Per column, its category codes, with kMissingCategory where a value is missing.
  std::vector<std::vector<std::uint8_t>> categories;
  std::vector<std::vector<double>> thresholds;  // ascending, one fewer than the categories
  int rows = 0;                                 // of each drawn data set
};

// The thresholds that cut a standard normal value into the column's
// categories in their proportions: a value below the c-th (from 0) falls in
// category c or lower.
std::vector<double> Thresholds(const std::vector<std::uint8_t>& categories) {
  ordinal::CategoryCounts counts{};
  for (const std::uint8_t c : categories) {
    // Missing values are left out, so the thresholds follow the proportions among present values.
    if (c != ordinal::kMissingCategory) ++counts[c];
  }
  const ordinal::ItemThresholds item = ordinal::ThresholdsOf(counts);
  std::vector<double> thresholds;
  // Bound 0 is skipped and bounds 1 to categories - 1 are kept: 3 categories give bounds[1] and
  // bounds[2], the two inner cut points.
  for (int c = 1; c < item.categories; ++c) thresholds.push_back(item.bounds[static_cast<std::size_t>(c)].x);
  return thresholds;
}

class OrdinalSource final : public ReferenceSource {
 public:
  OrdinalSource(ReferenceData reference, std::shared_ptr<const OrdinalData> data)
      : reference_(reference),
        data_(std::move(data)),
        drawn_(data_->categories.size(), std::vector<std::uint8_t>(static_cast<std::size_t>(data_->rows))),
        estimator_(static_cast<int>(data_->categories.size())) {
    for (const std::vector<std::uint8_t>& column : drawn_) spans_.emplace_back(column);
  }

  const Eigen::MatrixXd& Correlation(simulation::MersenneTwister64& bits,
                                     simulation::NormalGenerator& normal) override {
    for (int attempt = 0; attempt < kMostDrawAttempts; ++attempt) {
      for (std::size_t c = 0; c < drawn_.size(); ++c) Draw(c, bits, normal);
      // A true result from Estimate marks a data set that cannot be correlated; it is drawn again,
      // continuing the same stream.
      if (estimator_.Estimate(spans_, 1)) continue;
      correlation_ = estimator_.Correlation();
      // The estimate is what is returned; smoothed_ only records whether smoothing was applied,
      // for LastSmoothed to read before the next draw.
      smoothed_ = ordinal::SmoothToPositiveDefinite(correlation_).applied;
      return correlation_;
    }
    throw InputError(
        "the reference data sets drawn from the data keep holding an item with a single category or "
        "a pair of items with fewer than 3 values present together (" +
        std::to_string(kMostDrawAttempts) + " draws in a row): the data are too few for --reference " +
        std::string(ReferenceDataName(reference_)));
  }

  bool LastSmoothed() const override { return smoothed_; }

 private:
  void Draw(std::size_t c, simulation::MersenneTwister64& bits, simulation::NormalGenerator& normal) {
    if (reference_ != ReferenceData::Normal) {
      DrawColumn<std::uint8_t>(reference_, data_->categories[c], drawn_[c], bits);
      return;
    }
    const std::vector<double>& thresholds = data_->thresholds[c];
    for (std::uint8_t& category : drawn_[c]) {
      // upper_bound counts the thresholds at or below z, which is the category: with thresholds
      // {-0.5, 0.8}, z = -1 gives 0, z = 0.2 gives 1 and z = 1.0 gives 2.
      const double z = normal();
      category = static_cast<std::uint8_t>(std::upper_bound(thresholds.begin(), thresholds.end(), z) -
                                           thresholds.begin());
    }
  }

  ReferenceData reference_;
  std::shared_ptr<const OrdinalData> data_;
  std::vector<std::vector<std::uint8_t>> drawn_;
  std::vector<std::span<const std::uint8_t>> spans_;
  ordinal::PolychoricEstimator estimator_;
  Eigen::MatrixXd correlation_;
  bool smoothed_ = false;
};

}  // namespace

ReferenceSourceMaker OrdinalReferenceSources(const RandomSettings& settings, StudySize size,
                                             const StudyColumns& columns) {
  auto data = std::make_shared<OrdinalData>();
  // Permuted or resampled sets keep the column's length, while normal sets have subjects rows.
  data->rows =
      settings.reference == ReferenceData::Normal ? size.subjects : static_cast<int>(columns.front().size());
  for (std::size_t c = 0; c < columns.size(); ++c) {
    // CodeOrdinal gives no column when the column has too many distinct values.
    std::optional<ordinal::OrdinalColumn> coded = ordinal::CodeOrdinal(columns[c]);
    if (!coded) {
      throw InputError("variable " + std::to_string(c + 1) + " has more than " +
                       std::to_string(ordinal::kMostCategories) + " distinct values: too many for " +
                       std::string(CorrelationTypeName(settings.correlation)) + " correlations");
    }
    // The thresholds are taken before the categories are moved out of coded, which leaves
    // coded->categories moved from.
    data->thresholds.push_back(Thresholds(coded->categories));
    data->categories.push_back(std::move(coded->categories));
  }
  // Sources get the data as const: one shared copy for all threads.
  return [reference = settings.reference, data = std::shared_ptr<const OrdinalData>(data)] {
    return std::make_unique<OrdinalSource>(reference, data);
  };
}

}  // namespace velmora::analysis
