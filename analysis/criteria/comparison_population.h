#pragma once

#include <Eigen/Dense>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "analysis/criteria/rank_replacement.h"
#include "analysis/simulation/mersenne_twister.h"
#include "analysis/simulation/whole_cross_product.h"

namespace velmora::criteria {

// Loadings of `factors` common factors of a correlation matrix by iterated
// principal axes: the diagonal replaced by the communalities until none
// changes by more than 0.001, or 50 rounds.
Eigen::MatrixXd PrincipalAxisLoadings(const Eigen::MatrixXd& correlation, int factors);

// Pearson correlation matrix of the columns of `data` (no constant column).
Eigen::MatrixXd ColumnCorrelation(const Eigen::MatrixXd& data);

// The smallest value of each column where every value of `data` is a whole
// number and the columns' ranges let max(rows, cases) rows be summed exactly
// (see WholeCrossProducts); none otherwise.
std::optional<Eigen::RowVectorXd> WholeNumberOrigins(const Eigen::MatrixXd& data, Eigen::Index cases);

// At most this many rounds of adjusting the intermediate correlations,
// however slowly the fit still improves.
inline constexpr int kMostPopulationRounds = 100;

// Populations of `cases` rows, each reproducing the columns of `data` (their
// values drawn with replacement) and their correlations as closely as a
// model of a given number of common factors allows (Ruscio & Kaczetow
// 2008): normal data are built from factor loadings of an intermediate
// correlation matrix, each column's values replaced by the drawn ones of the
// same rank, and the intermediate matrix moved by the remaining residuals
// until five rounds in a row bring no improvement (or kMostPopulationRounds);
// for whole numbers the population's correlations are summed exactly.
// Populations are built one at a time, in buffers kept from one to the next.
class ComparisonPopulation {
 public:
  // `threads`: the most that build one population at once. A copy builds
  // populations of its own, at the same time as the original.
  ComparisonPopulation(const Eigen::MatrixXd& data, Eigen::Index cases, int threads);

  // The population of `factors` factors from `bits`, valid until the next
  // Build. Its columns are ranked on up to `threads` threads; the result
  // does not depend on their number. Once `*stop` is set it gives up
  // between rounds, and what it returns is no finished population.
  const Eigen::MatrixXd& Build(int factors, simulation::MersenneTwister64& bits, int threads,
                               const std::atomic<bool>* stop = nullptr);

 private:
  void DrawSorted(simulation::MersenneTwister64& bits);
  void Generate(const Eigen::MatrixXd& intermediate, int factors, int threads);
  Eigen::MatrixXd Correlation();

  Eigen::Index cases_;
  // Each column's distinct values, ascending, and the place of each of the
  // data's values among them: a column drawn with replacement comes out
  // sorted by counting the places drawn. As large as the data, they are
  // shared by copies, which have buffers of their own.
  struct Levels {
    std::vector<std::vector<double>> values;
    std::vector<std::vector<std::uint32_t>> places;
  };
  std::shared_ptr<const Levels> levels_;
  std::vector<std::uint32_t> drawnLevels_;
  Eigen::MatrixXd target_;  // the data's correlations
  std::optional<Eigen::RowVectorXd> origins_;
  simulation::WholeCrossProducts products_;
  Eigen::MatrixXd sorted_;                     // each column's drawn values, ascending
  std::vector<double> shared_;                 // the normal scores of the common factors
  Eigen::MatrixXd unique_;                     // and of each column's own factor
  Eigen::MatrixXd population_;                 // the population of this round
  Eigen::MatrixXd bestPopulation_;             // and of the round that fitted best so far
  std::vector<RankReplacement> replacements_;  // one for each thread
};

}  // namespace velmora::criteria
