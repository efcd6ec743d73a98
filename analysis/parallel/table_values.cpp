/*
 * Checks a study size against the tables' grid ranges and, for a covered size, interpolates the
 * mean and standard error of each listed eigenvalue position from the grid bracket around it.
 */
#include "analysis/parallel/table_values.h"

#include "engine/grid_bracket.h"

namespace velmora::analysis {

bool TablesCover(int variables, int subjects) {
  return variables >= kVariablesLevels.front() && variables <= kVariablesLevels.back() &&
         subjects >= kSubjectsLevels.front() && subjects <= kSubjectsLevels.back();
}

TableValues InterpolatedTableValues(int variables, int subjects) {
  const GridBracket bracket = Bracket(variables, subjects);
  TableValues values;
  // Positions start at 1 and both vectors grow together, so index k holds position k + 1.
  for (std::int64_t i = 1; i <= bracket.listedEigenvalues(); ++i) {
    values.mean.push_back(Interpolate(Table::RandomEigenvalues, bracket, variables, subjects, i));
    values.standardError.push_back(Interpolate(Table::StandardErrors, bracket, variables, subjects, i));
  }
  return values;
}

}  // namespace velmora::analysis
