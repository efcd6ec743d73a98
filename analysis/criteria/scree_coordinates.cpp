/*
 * Computes the optimal-coordinates and acceleration-factor readings of the scree. Both return
 * early with a note when fewer than four eigenvalues are given. Optimal coordinates stops at the
 * first position below its random eigenvalue or its line prediction. The acceleration factor takes
 * the largest second difference among positions whose preceding eigenvalue meets the random one.
 */
#include "analysis/criteria/scree_coordinates.h"

#include <string>

namespace velmora::criteria {
namespace {

// The coordinates need at least four eigenvalues: a prediction at position
// 1 from positions 2 and V, and a second difference at position 2.
constexpr std::size_t kFewestEigenvalues = 4;

std::string TooFewNote(std::size_t given) {
  return "needs the eigenvalues at every position, at least " + std::to_string(kFewestEigenvalues) + "; " +
         std::to_string(given) + " given";
}

}  // namespace

CriterionResult OptimalCoordinates(std::span<const double> eigenvalues, std::span<const double> random) {
  CriterionResult result{
      "oc",
      {},
      {},
      "eigenvalue predicted by the line through the next and the last eigenvalue (positions 1 "
      "to V - 2)",
      "",
      "Raiche, Walls, Magis, Riopel & Blais (2013)"};
  const std::size_t v = eigenvalues.size();
  if (v < kFewestEigenvalues) {
    result.note = TooFewNote(v);
    return result;
  }
  const double last = eigenvalues[v - 1];
  // Zero-based i: the line through (i + 1, e[i + 1]) and (v - 1, last), read at i.
  for (std::size_t i = 0; i + 2 < v; ++i) {
    // Example: eigenvalues 4, 2, 1, 0.5, 0.3 give a prediction at i = 0 of 2 + 1.7/3 ≈ 2.57.
    result.values.push_back(eigenvalues[i + 1] +
                            (eigenvalues[i + 1] - last) / static_cast<double>(v - i - 2));
  }
  for (std::size_t i = 0; i < v; ++i) {
    // Positions are checked against the random eigenvalue first, so position V - 2 (zero-based) is
    // still tested against it after the predictions run out.
    if (eigenvalues[i] < random[i]) {
      result.retain = static_cast<int>(i);
      return result;
    }
    if (i + 2 == v) break;  // no line is left to predict the last positions from
    // values[i] is the prediction at position i, defined only for i < V - 2, which the break above
    // ensures.
    if (eigenvalues[i] < result.values[i]) {
      result.retain = static_cast<int>(i);
      return result;
    }
  }
  result.note = "every eigenvalue up to position " + std::to_string(v - 1) +
                " lies above its prediction and the random one: no line is left to read the next from";
  return result;
}

CriterionResult AccelerationFactor(std::span<const double> eigenvalues, std::span<const double> random) {
  CriterionResult result{"af", {},
                         {},   "second difference of the eigenvalues (positions 2 to V - 1)",
                         "",   "Raiche, Walls, Magis, Riopel & Blais (2013)"};
  const std::size_t v = eigenvalues.size();
  if (v < kFewestEigenvalues) {
    result.note = TooFewNote(v);
    return result;
  }
  std::optional<std::size_t> elbow;
  for (std::size_t i = 1; i + 1 < v; ++i) {
    // Example: eigenvalues 4, 2, 1.5 around i = 1 give 1.5 - 4 + 4 = 1.5.
    const double acceleration = eigenvalues[i + 1] - 2.0 * eigenvalues[i] + eigenvalues[i - 1];
    result.values.push_back(acceleration);
    // values starts at i = 1, so values[*elbow - 1] is the elbow's own second difference; the
    // strict comparison keeps the first of equal ones.
    if (eigenvalues[i - 1] >= random[i - 1] && (!elbow || acceleration > result.values[*elbow - 1]))
      elbow = i;
  }
  if (elbow) {
    // A zero-based elbow at i retains the i positions before it.
    result.retain = static_cast<int>(*elbow);
  } else {
    result.note = "the first eigenvalue lies below the random one: no position qualifies as the elbow";
  }
  return result;
}

}  // namespace velmora::criteria
