/*
 * Decides which columns of a ColumnTable are analysed and gives a reason for each one left out.
 * ChooseColumns first resolves the --columns and --exclude lists through Listed. A list item is a
 * unique name, a position counted from 1, or a dash range of either, and --exclude takes
 * precedence. Without a --columns list, DefaultReason judges each column by its header, text, date
 * flag, identifier-like name and value shape. A listed column is refused only for text or a lack
 * of values, with a note when it looks like a date or an identifier. Problems are raised as
 * InputError, and list errors carry the option's name.
 */
#include "analysis/input/column_choice.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <optional>

#include "analysis/base/input_error.h"
#include "analysis/base/numbers.h"

namespace velmora::input {
namespace {

using analysis::InputError;
using analysis::Trimmed;

std::string ColumnName(const ColumnTable& table, std::size_t index) {
  const std::string& name = table.columns[index].name;
  // Positions are reported from 1, as ByPosition accepts them, and the name is added only when the
  // header gave one, e.g. "column 3 ('age')".
  return "column " + std::to_string(index + 1) + (name.empty() ? "" : " ('" + name + "')");
}

bool HasNumbers(const Column& column) {
  return std::any_of(column.values.begin(), column.values.end(), [](double v) { return !std::isnan(v); });
}

// How the user can name a column in a list: its name when no other column
// has it, else its position.
std::string ListName(const ColumnTable& table, std::size_t index) {
  const std::string& name = table.columns[index].name;
  const auto same = std::count_if(table.columns.begin(), table.columns.end(),
                                  [&](const Column& c) { return c.name == name; });
  // Falls back to the position when the name is empty, shared with another column, or contains a
  // comma or space, since Listed splits its items at commas.
  return name.empty() || same > 1 || name.find_first_of(", ") != std::string::npos ? std::to_string(index + 1)
                                                                                   : name;
}

std::optional<std::size_t> ByName(const ColumnTable& table, std::string_view item) {
  std::optional<std::size_t> found;
  for (std::size_t c = 0; c < table.columns.size(); ++c) {
    if (table.columns[c].name != item) continue;
    // A name shared by two columns is refused as ambiguous rather than resolved to the first
    // match.
    if (found) {
      throw InputError("'" + std::string(item) + "' names columns " + std::to_string(*found + 1) + " and " +
                       std::to_string(c + 1) + "; give their positions instead");
    }
    found = c;
  }
  return found;
}

std::optional<std::size_t> ByPosition(const ColumnTable& table, std::string_view item) {
  // Only 1 to 9 digits count as a position, which keeps stoul in range. Anything else returns
  // nothing, so Listed can still try the item as a range.
  if (item.empty() || item.size() > 9 ||
      !std::all_of(item.begin(), item.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  const std::size_t position = std::stoul(std::string(item));
  if (position < 1 || position > table.columns.size()) {
    throw InputError("position " + std::string(item) + " is not one of the " +
                     std::to_string(table.columns.size()) + " columns");
  }
  return position - 1;
}

std::optional<std::size_t> Resolved(const ColumnTable& table, std::string_view item) {
  // Names are tried before positions, so a column named "2" is found by its name even when the
  // second column is another.
  if (auto named = ByName(table, item)) return named;
  return ByPosition(table, item);
}

// Marks the columns a list names; throws for an item that names none.
std::vector<bool> Listed(const ColumnTable& table, std::string_view list, std::string_view option) {
  std::vector<bool> listed(table.columns.size(), false);
  try {
    // The loop runs while start <= size, so a trailing comma yields a final empty item, which is
    // refused. Callers never pass an empty list.
    for (std::size_t start = 0; start <= list.size();) {
      const std::size_t comma = std::min(list.find(',', start), list.size());
      const std::string_view item = Trimmed(list.substr(start, comma - start));
      start = comma + 1;
      if (item.empty()) throw InputError("an empty item");
      if (const auto column = Resolved(table, item)) {
        listed[*column] = true;
        continue;
      }
      bool range = false;
      // Each dash is tried in turn as the split point, so names containing dashes still work: for
      // "pre-test-post", if the first dash fails to resolve both sides, the second dash gives
      // "pre-test" and "post".
      for (std::size_t dash = item.find('-'); dash != std::string_view::npos && !range;
           dash = item.find('-', dash + 1)) {
        const auto first = Resolved(table, Trimmed(item.substr(0, dash)));
        const auto last = Resolved(table, Trimmed(item.substr(dash + 1)));
        if (!first || !last) continue;
        if (*first > *last)
          throw InputError("the range '" + std::string(item) + "' runs backwards in file order");
        // Both ends are inclusive: "2-4" marks indices 1, 2 and 3.
        std::fill(listed.begin() + static_cast<std::ptrdiff_t>(*first),
                  listed.begin() + static_cast<std::ptrdiff_t>(*last) + 1, true);
        range = true;
      }
      if (!range) throw InputError("'" + std::string(item) + "' is neither a column's name nor its position");
    }
  } catch (const InputError& error) {
    // Prefixes every list error with its option, e.g. "--exclude: an empty item".
    throw InputError("--" + std::string(option) + ": " + error.what());
  }
  return listed;
}

// mixed selects the message: a column that also holds numbers gets advice to mark its text cells
// as missing or to exclude it, while an all-text column just reports its first text.
[[noreturn]] void RefuseText(const ColumnTable& table, std::size_t index, bool mixed) {
  const Column& column = table.columns[index];
  if (!mixed) {
    throw InputError(ColumnName(table, index) + " holds text, not numbers" +
                     (column.firstText.empty() ? "" : ": " + column.firstText));
  }
  throw InputError(
      ColumnName(table, index) + " holds numbers and text: " + column.firstText +
      " is not a number. Mark such cells as missing with --missing-code, or leave the column out "
      "with --exclude " +
      ListName(table, index));
}

// Identifiers and ratings are told apart by their values from this many
// present values on; fewer may be all different by chance.
constexpr std::size_t kFewestValuesToJudge = 10;

// What a column's present values show of it.
struct ValueShape {
  std::size_t present = 0;
  bool whole = true;     // every present value a whole number
  bool distinct = true;  // no present value twice
};

// Missing values (NaN) are dropped first, so they neither count as present nor compare as repeats.
// Sorting then lets adjacent_find detect any repeat in one pass.
ValueShape ShapeOf(const Column& column) {
  std::vector<double> values;
  for (const double v : column.values) {
    if (!std::isnan(v)) values.push_back(v);
  }
  ValueShape shape;
  shape.present = values.size();
  shape.whole = std::all_of(values.begin(), values.end(), [](double v) { return v == std::trunc(v); });
  std::sort(values.begin(), values.end());
  shape.distinct = std::adjacent_find(values.begin(), values.end()) == values.end();
  return shape;
}

// Enough values, every one a different whole number: row numbers, subject
// codes, whatever the column's name.
bool IdentifierByValues(const ValueShape& shape) {
  // Ten rows numbered 1 to 10 count as an identifier; nine such rows do not, however distinct they
  // are.
  return shape.present >= kFewestValuesToJudge && shape.whole && shape.distinct;
}

// Enough values, some of them repeated, as ratings and counts repeat and an
// identifier never does.
bool RepeatsLikeARating(const ValueShape& shape) {
  return shape.present >= kFewestValuesToJudge && !shape.distinct;
}

std::string DateKind(const Column& column) {
  return std::string(column.clock ? "time" : "date") +
         (column.format.empty() ? "" : " (format " + column.format + ")");
}

// Why a column is left out unless the user lists it; empty when it is
// analysed, with a note in `notes` when the choice needs one.
std::string DefaultReason(const ColumnTable& table, std::size_t index, std::vector<std::string>& notes) {
  const Column& column = table.columns[index];
  // The tests run in order, and each assumes the earlier ones failed: an all-text column is named
  // as text before a mixed one reaches RefuseText, which throws instead of leaving the column out.
  if (index == 0 && column.name.empty()) return "row names (first column, no name in the header)";
  if (column.text && !HasNumbers(column))
    return column.firstText.empty() ? "text" : "text, e.g. " + column.firstText;
  if (column.text) RefuseText(table, index, true);
  if (!HasNumbers(column)) return "no values";
  if (column.name.empty()) return "no name in the header";
  if (column.date) return DateKind(column);
  const ValueShape shape = ShapeOf(column);
  if (NamedLikeAnIdentifier(column.name)) {
    // An identifier-like name is overridden only when at least ten present values include a
    // repeat, and a note shows how to exclude the column anyway.
    if (!RepeatsLikeARating(shape)) return "named like an identifier";
    notes.push_back(
        ColumnName(table, index) +
        " is named like an identifier, but its values repeat as a rating's do: analysed; leave it "
        "out with --exclude " +
        ListName(table, index) + ".");
    return {};
  }
  // An ordinary name does not protect a column: ten or more distinct whole values still leave it
  // out.
  if (IdentifierByValues(shape)) return "an identifier (a different whole number in every row)";
  return {};
}

// A column the user listed that would be left out by default: what it is.
void NoteListedColumn(const ColumnTable& table, std::size_t index, std::vector<std::string>& notes) {
  const Column& column = table.columns[index];
  if (column.date) {
    notes.push_back(ColumnName(table, index) + " is a " + DateKind(column) +
                    ", analysed as --columns asks: as the number the file stores.");
  } else if (IdentifierByValues(ShapeOf(column))) {
    notes.push_back(
        ColumnName(table, index) +
        " holds a different whole number in every row, as an identifier does; analysed as --columns "
        "asks.");
  }
}

}  // namespace

bool NamedLikeAnIdentifier(std::string_view name) {
  std::string lower;
  for (const char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const std::string_view suffix : {"_id", ".id", " id", "-id"}) {
    if (lower.ends_with(suffix)) return true;
  }
  std::string letters;
  for (const char c : lower) {
    // Punctuation and spaces are dropped, so "Subject No." becomes "subjectno" and matches
    // "subject" followed by "no".
    if (std::isalnum(static_cast<unsigned char>(c))) letters += c;
  }
  static constexpr std::array<std::string_view, 13> kWords = {
      "id",   "ident",  "identifier", "subject",     "subj", "participant", "respondent",
      "case", "record", "obs",        "observation", "row",  "rownames"};
  for (const std::string_view word : kWords) {
    if (!letters.starts_with(word)) continue;
    const std::string_view rest = std::string_view(letters).substr(word.size());
    // Only the bare word, or the word followed by id, no, nr, number or num, matches, so
    // "subjectage" and "casecount" do not.
    if (rest.empty() || rest == "id" || rest == "no" || rest == "nr" || rest == "number" || rest == "num")
      return true;
  }
  return letters == "pid" || letters == "sid" || letters == "uid";
}

ColumnChoice ChooseColumns(const ColumnTable& table, std::string_view columns, std::string_view exclude) {
  // An empty vector stands for an absent option, since Listed returns one flag per column.
  const std::vector<bool> only = columns.empty() ? std::vector<bool>() : Listed(table, columns, "columns");
  const std::vector<bool> excluded =
      exclude.empty() ? std::vector<bool>() : Listed(table, exclude, "exclude");
  ColumnChoice choice;
  for (std::size_t c = 0; c < table.columns.size(); ++c) {
    const Column& column = table.columns[c];
    std::string reason;
    // --exclude is checked first, so a column named in both lists is left out.
    if (!excluded.empty() && excluded[c]) {
      reason = "left out by --exclude";
    } else if (!only.empty() && !only[c]) {
      reason = "not listed in --columns";
    } else if (!only.empty()) {
      // A listed column is refused only for text or for having no values; dates and
      // identifier-like columns are analysed, with a note.
      if (column.text) RefuseText(table, c, HasNumbers(column));
      if (!HasNumbers(column)) throw InputError(ColumnName(table, c) + " holds no values");
      NoteListedColumn(table, c, choice.notes);
    } else {
      reason = DefaultReason(table, c, choice.notes);
    }
    if (reason.empty()) {
      choice.analysed.push_back(c);
    } else {
      choice.leftOut.push_back({c + 1, column.name, std::move(reason)});
    }
  }
  return choice;
}

}  // namespace velmora::input
