#pragma once

#include <cstdint>

#include "engine/reference_tables.h"

namespace velmora {

// The grid levels around a study size, with the block start of each
// variables level and the subjects column of each subjects level. Above the
// last level the upper level is a pseudo-level (101 variables, 2501
// subjects) that shares the block or column of the last one.
struct GridBracket {
  std::int64_t lowerVariables = 0;
  std::int64_t lowerVariablesStart = 0;
  std::int64_t upperVariables = 0;
  std::int64_t upperVariablesStart = 0;
  std::int64_t lowerSubjects = 0;
  std::int64_t lowerSubjectsColumn = 0;
  std::int64_t upperSubjects = 0;
  std::int64_t upperSubjectsColumn = 0;

  // The report lists eigenvalues 1 to the lower variables level.
  std::int64_t listedEigenvalues() const { return lowerVariables; }
};

// Brackets an accepted study size: 5 <= variables <= 100 and
// 100 <= subjects <= 2500. Outside those ranges the unmatched fields stay 0.
GridBracket Bracket(std::int64_t variables, std::int64_t subjects) noexcept;

// Reads one table entry by line number.
using EntryReader = double (*)(Table table, std::int64_t line);

// The value of eigenvalue i in a table, interpolated linearly between the
// four grid points of the bracket: across variables at the lower and at the
// upper subjects level, then across subjects.
double Interpolate(Table table, const GridBracket& bracket, std::int64_t variables, std::int64_t subjects,
                   std::int64_t eigenvalue, EntryReader read = TableEntry);

}  // namespace velmora
