#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/input/column_table.h"

namespace velmora::input {

// A column that is not analysed, and why, in words fit to print.
struct LeftOutColumn {
  std::size_t position = 0;  // from 1, in file order
  std::string name;
  std::string reason;
};

// The columns to analyse (indexes into ColumnTable::columns, in file order)
// and the others with their reasons; notes on analysed columns a reader
// might not expect, in words fit to print.
struct ColumnChoice {
  std::vector<std::size_t> analysed;
  std::vector<LeftOutColumn> leftOut;
  std::vector<std::string> notes;
};

// Whether a column name reads as a subject identifier: id, subject,
// participant, respondent, case, record, obs(ervation), row(names), pid,
// sid, uid and their "...id"/"...no"/"...number" forms, whatever the case and
// punctuation ("Subject ID", "case_no", "ParticipantID"), or any name ending
// in "_id", ".id", " id" or "-id".
bool NamedLikeAnIdentifier(std::string_view name);

// Chooses the columns to analyse. By default every numeric column except an
// unnamed first column (row names), columns formatted as dates or times,
// columns named like an identifier, columns whose values are an
// identifier's (at least 10 present values, every one a different whole
// number), unnamed columns and columns without a value; text columns are
// left out too. A column named like an identifier whose values repeat (at
// least 10 present values, some of them equal) is a rating: analysed, with
// a note. `columns` (only these) and `exclude` (all but these) are lists of
// names or positions from 1, separated by commas, with ranges "A1-O5" or
// "3-10" in file order; an item that is a column's whole name is that
// column even when it holds a hyphen. A column listed in `columns` is
// analysed whatever its name and values, with a note when it is a date or
// an identifier by its values. Throws InputError for a list item that names
// no column or is ambiguous, a chosen text column, and a column holding
// numbers and text (naming the first text cell and the ways out).
ColumnChoice ChooseColumns(const ColumnTable& table, std::string_view columns, std::string_view exclude);

}  // namespace velmora::input
