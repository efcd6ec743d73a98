#pragma once

#include <Eigen/Dense>
#include <optional>

#include "analysis/simulation/mersenne_twister.h"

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

// A population of `cases` rows that reproduces each column of `data` (its
// values drawn with replacement) and their correlations as closely as a
// model of `factors` common factors allows (Ruscio & Kaczetow 2008): normal
// data are built from factor loadings of an intermediate correlation
// matrix, each column's values replaced by the drawn ones of the same rank,
// and the intermediate matrix moved by the remaining residuals until five
// rounds in a row bring no improvement (or kMostPopulationRounds); for
// whole numbers the population's correlations are summed exactly. The
// columns are ranked on up to `threads` threads; the result does not depend
// on their number.
Eigen::MatrixXd ComparisonPopulation(const Eigen::MatrixXd& data, int factors, int cases,
                                     simulation::MersenneTwister64& bits, int threads);

}  // namespace velmora::criteria
