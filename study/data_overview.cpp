/*
 * Reads a data file and summarises it for the data panel. The summary covers every column and
 * whether it can be analysed, the missing cells per analysed column, the rows with any missing
 * cell, the columns missing most and the correlation type. A file that cannot be read throws. A
 * file that is read but whose columns cannot be chosen comes back with its columns listed and the
 * problem set.
 */
#include "study/data_overview.h"

#include <algorithm>
#include <cmath>

#include "analysis/base/input_error.h"
#include "analysis/input/column_choice.h"
#include "analysis/input/data_file.h"
#include "analysis/input/missing_values.h"
#include "analysis/input/ordinal_correlation.h"
#include "engine/number_forms.h"

namespace velmora::study {
namespace {

// worstColumns holds at most this many entries.
constexpr std::size_t kWorstShown = 3;

std::string ColumnName(const input::ColumnTable& table, std::size_t index) {
  const std::string& name = table.columns[index].name;
  // An unnamed column is named by its 1-based position; index 2 gives "column 3".
  return name.empty() ? "column " + std::to_string(index + 1) : name;
}

// Every column in file order, analysable, with the reason of each that the
// column choice leaves out by its content (not by the user's `excluded`).
std::vector<ColumnEntry> Entries(const input::ColumnTable& table, const input::ColumnChoice& choice,
                                 const std::vector<std::size_t>& excluded) {
  std::vector<ColumnEntry> entries(table.columns.size());
  for (std::size_t i = 0; i < entries.size(); ++i) entries[i] = {i + 1, ColumnName(table, i), true, {}, 0};
  for (const input::LeftOutColumn& left : choice.leftOut) {
    // A column the user left out stays analysable, so the panel still lets it be ticked again.
    if (std::find(excluded.begin(), excluded.end(), left.position) != excluded.end()) continue;
    // leftOut positions count from 1, while the entries count from 0.
    ColumnEntry& entry = entries.at(left.position - 1);
    entry.analysable = false;
    entry.reason = left.reason;
  }
  return entries;
}

}  // namespace

DataOverview ReadDataOverview(const analysis::DataSource& source, const std::vector<std::size_t>& excluded) {
  input::ColumnTable table = input::ReadDataFile(source.path, source.file);
  DataOverview overview;
  overview.reading = table.source;
  overview.rows = table.rows;
  // Until the columns can be chosen, every one is listed, so that the one
  // refused can be left out.
  for (std::size_t i = 0; i < table.columns.size(); ++i)
    overview.columns.push_back({i + 1, ColumnName(table, i), true, {}, 0});
  // If ChooseColumns or MarkMissingCodes throws InputError, the plain list built above is kept and
  // problem is set.
  try {
    const input::ColumnChoice choice = input::ChooseColumns(table, "", source.exclude);
    overview.columns = Entries(table, choice, excluded);
    input::MarkMissingCodes(table, choice, source.missingCodes);
    std::vector<std::pair<std::size_t, std::size_t>> perColumn;  // missing cells, index
    // A row counts once however many of its cells are missing. A row missing three analysed cells
    // adds 3 to missingCells but only 1 to incompleteRows.
    std::vector<bool> incomplete(table.rows, false);
    for (const std::size_t c : choice.analysed) {
      const std::vector<double>& values = table.columns[c].values;
      std::size_t missing = 0;
      for (std::size_t r = 0; r < values.size(); ++r) {
        if (!std::isnan(values[r])) continue;
        ++missing;
        incomplete[r] = true;
      }
      overview.columns[c].missing = missing;
      overview.missingCells += missing;
      if (missing > 0) perColumn.emplace_back(missing, c);
    }
    overview.incompleteRows =
        static_cast<std::size_t>(std::count(incomplete.begin(), incomplete.end(), true));
    // Sorts with the most missing first. The sort is stable, so ties keep file order: (3, q1), (5,
    // q4), (3, q7) becomes q4, q1, q7.
    std::stable_sort(perColumn.begin(), perColumn.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (std::size_t k = 0; k < std::min(kWorstShown, perColumn.size()); ++k) {
      const std::string name = ColumnName(table, perColumn[k].second);
      // Each entry reads like "'q4' (5)", with the count formatted by WithThousands.
      overview.worstColumns.push_back("'" + name + "' (" + WithThousands(perColumn[k].first) + ")");
    }
    using How = analysis::CorrelationChoice::How;
    // Automatic needs at least two analysed columns. With fewer, or with any other How, type stays
    // Pearson and typeReason stays empty.
    if (source.correlation.how == How::Given) {
      overview.type = source.correlation.type;
    } else if (source.correlation.how == How::Automatic && choice.analysed.size() >= 2) {
      const input::CorrelationTypeChoice automatic = input::AutoCorrelationType(table, choice);
      overview.type = automatic.type;
      overview.typeReason = automatic.reason;
    }
  } catch (const analysis::InputError& error) {
    // The message names the file by its path in quotes, followed by the error text.
    overview.problem = "'" + source.path + "': " + error.what();
  }
  return overview;
}

}  // namespace velmora::study
