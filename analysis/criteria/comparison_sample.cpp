/*
 * Puts a finished population into the form its samples read, and compares the eigenvalues of
 * bootstrap samples with given ones. SampledFrom chooses one of two forms: 16-bit whole columns
 * shifted by the origins, or centred rows padded to the accumulator's width. A SampleWorker, built
 * with the matching whole flag, draws the sample's row indices on each Difference call. It then
 * sums either the pointed-to rows or the gathered whole columns into a correlation matrix and
 * compares its eigenvalues with `actual`.
 */
#include "analysis/criteria/comparison_sample.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "analysis/simulation/column_draw.h"

namespace velmora::criteria {
namespace {

// Sample rows added to the cross-products at a time: the rows are not
// copied, only pointed to, and this many of them (28 KB at 25 variables)
// stay in the first-level cache while the blocks of the products pass over
// them; longer batches spread the cost of each block over more rows.
constexpr std::size_t kBatchRows = 128;

}  // namespace

SampledPopulation SampledFrom(const Eigen::MatrixXd& population,
                              const std::optional<Eigen::RowVectorXd>& origins) {
  SampledPopulation sampled;
  sampled.cases = population.rows();
  // With origins, only `whole` is filled and `rows` stays empty; Difference chooses its path by
  // whether `whole` is empty.
  if (origins) {
    sampled.whole.resize(static_cast<std::size_t>(population.size()));
    // Stored column after column, so column c starts at c * cases, where AddColumns reads it.
    Eigen::Map<Eigen::Matrix<std::int16_t, Eigen::Dynamic, Eigen::Dynamic>>(
        sampled.whole.data(), population.rows(), population.cols()) =
        (population.rowwise() - *origins).cast<std::int16_t>();
    return sampled;
  }
  const auto width = static_cast<Eigen::Index>(
      simulation::CrossProductAccumulator::WidthFor(static_cast<std::size_t>(population.cols())));
  // The padding columns stay zero; only the first cols() columns are overwritten.
  sampled.rows = SampledPopulation::PaddedRows::Zero(population.rows(), width);
  sampled.rows.leftCols(population.cols()) = population.rowwise() - population.colwise().mean();
  return sampled;
}

SampleWorker::SampleWorker(Eigen::Index subjects, Eigen::Index variables, bool whole)
    : drawn_(static_cast<std::size_t>(subjects)),
      products_(static_cast<std::size_t>(variables)),
      wholeProducts_(static_cast<std::size_t>(variables), whole ? static_cast<std::size_t>(subjects) : 0),
      correlation_(variables, variables),
      eigenvalues_(variables) {}

double SampleWorker::Difference(const SampledPopulation& population, const Eigen::VectorXd& actual,
                                simulation::MersenneTwister64 bits) {
  const analysis::UniformIndex row(static_cast<std::uint64_t>(population.cases));
  // `bits` is taken by value, so the caller's generator does not advance. The sample's rows are
  // drawn uniformly over the population's cases, with repeats allowed.
  for (std::uint32_t& drawn : drawn_) drawn = static_cast<std::uint32_t>(row(bits));
  if (population.whole.empty()) {
    AddRows(population.rows);
  } else {
    AddColumns(population.whole.data(), population.cases);
  }
  const Eigen::VectorXd& values = eigenvalues_.Compute(correlation_);
  return std::sqrt((values - actual).squaredNorm() / static_cast<double>(actual.size()));
}

void SampleWorker::AddRows(const SampledPopulation::PaddedRows& rows) {
  products_.Reset();
  std::array<const double*, kBatchRows> batch{};
  for (std::size_t first = 0; first < drawn_.size(); first += kBatchRows) {
    const std::size_t count = std::min(kBatchRows, drawn_.size() - first);
    // Only pointers to the drawn rows are gathered. A row drawn twice is pointed to twice and
    // counted twice.
    for (std::size_t r = 0; r < count; ++r) batch[r] = rows.row(drawn_[first + r]).data();
    products_.AddRows(std::span(batch.data(), count));
  }
  // The divisor is the sample's size, not the population's.
  products_.Correlation(static_cast<double>(drawn_.size()), correlation_);
}

void SampleWorker::AddColumns(const std::int16_t* columns, Eigen::Index cases) {
  for (Eigen::Index c = 0; c < correlation_.cols(); ++c) {
    const std::int16_t* column = columns + c * cases;
    const std::span<std::int16_t> out = wholeProducts_.Column(static_cast<std::size_t>(c));
    // Gathers the drawn rows of column c into wholeProducts_'s own column.
    for (std::size_t r = 0; r < drawn_.size(); ++r) out[r] = column[drawn_[r]];
  }
  // Sum must follow the filling of every column.
  wholeProducts_.Sum();
  wholeProducts_.Correlation(correlation_);
}

}  // namespace velmora::criteria
