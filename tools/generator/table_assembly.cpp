/*
 * Turns simulated eigenvalue means and standard errors into the two reference table texts and
 * checks them. AssembleTables walks the grid in ReferenceGrid order, applies the given lines,
 * shifts the free eigenvalues of each grid point by one common amount towards the exact sum and
 * rounds them through RoundKeepingSumAndOrder, passing the first and last values on to the next
 * subjects level. It then joins the lines with CR LF and runs TableViolations over its own output.
 * Values are held as whole ten-thousandths so that sums and comparisons are exact.
 */
#include "tools/generator/table_assembly.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>

#include "engine/reference_tables.h"

namespace velmora::generator {
namespace {

// Table values are handled as whole numbers of ten-thousandths.
constexpr double kUnitsPerOne = 10000.0;
constexpr std::int64_t kLowestEigenvalue = 1;        // 0.0001
constexpr std::int64_t kHighestEigenvalue = 38031;   // 3.8031
constexpr std::int64_t kHighestStandardError = 144;  // 0.0144
constexpr std::int64_t kSumTolerance = 10;           // 0.001
// Exact byte lengths TableViolations demands of the two joined texts.
constexpr std::size_t kEigenvalueTextLength = 92385;
constexpr std::size_t kStandardErrorTextLength = 80848;
// Marks a free position; no parsed table value comes near it.
constexpr std::int64_t kNone = std::numeric_limits<std::int64_t>::max();

// "1.208" -> 12080, ".0015" -> 15; nullopt for anything but digits with at
// most one point and at most four decimals.
std::optional<std::int64_t> ParseUnits(std::string_view text) {
  // Traces: "1.208" gives 1208 with 3 decimals and one more factor of ten, 12080; ".0015" gives 15
  // with no scaling; "12" has no point and becomes 120000.
  std::int64_t units = 0;
  int decimals = -1;
  for (const char c : text) {
    // A second point finds decimals already 0 or more and falls through to rejection.
    if (c == '.' && decimals < 0) {
      decimals = 0;
    } else if (c >= '0' && c <= '9' && units < 1000000) {
      units = units * 10 + (c - '0');
      if (decimals >= 0) ++decimals;
    } else {
      return std::nullopt;
    }
  }
  if (text.empty() || decimals > 4) return std::nullopt;
  for (int d = std::max(decimals, 0); d < 4; ++d) units *= 10;
  return units;
}

// Throws on the first unreadable text; a line number given twice keeps its later value.
std::map<std::int64_t, std::int64_t> FixedUnits(std::span<const FixedLine> lines) {
  std::map<std::int64_t, std::int64_t> units;
  for (const FixedLine& fixed : lines) {
    const std::optional<std::int64_t> value = ParseUnits(fixed.text);
    if (!value) throw std::runtime_error("unreadable fixed line " + std::to_string(fixed.line));
    units[fixed.line] = *value;
  }
  return units;
}

// With 12080 units, three decimals give "1.208" (2080 / 10 = 208) and four give "1.2080"; the
// three-decimal form drops the last digit, which is zero on values rounded to tens.
std::string FormatEigenvalue(std::int64_t units, bool threeDecimals) {
  char text[16];
  const auto whole = static_cast<int>(units / 10000);
  const auto fraction = static_cast<int>(units % 10000);
  if (threeDecimals) {
    std::snprintf(text, sizeof text, "%d.%03d", whole, fraction / 10);
  } else {
    std::snprintf(text, sizeof text, "%d.%04d", whole, fraction);
  }
  return text;
}

std::string FormatStandardError(std::int64_t units) {
  char text[16];
  // Written with no whole part, e.g. 15 as ".0015", which the cap of 144 units allows.
  std::snprintf(text, sizeof text, ".%04d", static_cast<int>(units));
  return text;
}

// The eigenvalues of one grid point in units: the targets (simulated values
// already shifted to the right sum), the positions whose value is fixed, the
// exact sum, and bounds on the first and the last value.
struct GridPointProblem {
  std::vector<double> target;
  std::vector<std::int64_t> fixed;  // kNone where the value is free
  std::int64_t sum = 0;
  // The defaults put no bound on the ends beyond the value range itself.
  std::int64_t firstHighest = kHighestEigenvalue;
  std::int64_t lastLowest = kLowestEigenvalue;
};

// Whole-unit values closest to the targets (in squared distance, one unit
// at a time) with the fixed values, the exact sum and a non-increasing order.
// Starting from the targets rounded down, this hands the missing units to the
// largest remainders, as the largest-remainder method does.
std::vector<std::int64_t> RoundKeepingSumAndOrder(const GridPointProblem& problem) {
  const std::size_t n = problem.target.size();
  // high and low start at the full value range and are narrowed by the end bounds and by the fixed
  // values around each position.
  std::vector<std::int64_t> high(n, kHighestEigenvalue);
  std::vector<std::int64_t> low(n, kLowestEigenvalue);
  high[0] = std::min(high[0], problem.firstHighest);
  low[n - 1] = std::max(low[n - 1], problem.lastLowest);
  // A free value lies between the nearest fixed values before and after it.
  std::int64_t before = kHighestEigenvalue;
  // Forward pass: each position may not exceed the nearest fixed value at or before it, e.g. after
  // a fixed 15000 no later free value may pass 15000.
  for (std::size_t p = 0; p < n; ++p) {
    if (problem.fixed[p] != kNone) before = problem.fixed[p];
    high[p] = std::min(high[p], before);
  }
  std::int64_t after = kLowestEigenvalue;
  // Backward pass: each position may not fall below the nearest fixed value at or after it.
  for (std::size_t p = n; p-- > 0;) {
    if (problem.fixed[p] != kNone) after = problem.fixed[p];
    low[p] = std::max(low[p], after);
  }

  std::vector<std::int64_t> value(n);
  const bool allFixed = std::ranges::none_of(problem.fixed, [](std::int64_t f) { return f == kNone; });
  std::int64_t missing = problem.sum;
  for (std::size_t p = 0; p < n; ++p) {
    // Free values start at their target rounded down and clamped into their bounds; clamping can
    // push the start sum past the wanted sum, leaving missing negative.
    value[p] = problem.fixed[p] != kNone
                   ? problem.fixed[p]
                   : std::clamp(static_cast<std::int64_t>(std::floor(problem.target[p])), low[p], high[p]);
    missing -= value[p];
  }
  // Moving a value by step changes (value - target)^2 by 2 * step * (value - target) + 1; value
  // 12079 and target 12079.6 with step +1 give -0.2, a gain.
  auto cost = [&](std::size_t p, int step) {
    return 2.0 * step * (static_cast<double>(value[p]) - problem.target[p]) +
           1.0;  // growth of the squared distance
  };
  // With every position fixed there is nothing to move, so the sum is left to the tolerance
  // TableViolations applies.
  if (allFixed) return value;  // given as they stand, their sum within tolerance
  // Each pass moves one unit at the cheapest allowed position, so the loop ends after |missing|
  // passes or throws.
  while (missing != 0) {
    const int step = missing > 0 ? 1 : -1;
    std::size_t best = n;
    for (std::size_t k = 0; k < n; ++k) {
      const std::size_t p = step > 0 ? k : n - 1 - k;  // ties go to the earlier (later) position
      if (problem.fixed[p] != kNone) continue;
      const std::int64_t next = value[p] + step;
      if (next > high[p] || next < low[p]) continue;
      // Raising p may not lift it above its predecessor, and lowering p below may not sink it
      // under its successor, which keeps the order non-increasing.
      if (step > 0 && p > 0 && value[p - 1] < next) continue;
      if (step < 0 && p + 1 < n && value[p + 1] > next) continue;
      // The strict comparison keeps the first position scanned among equal costs.
      if (best == n || cost(p, step) < cost(best, step)) best = p;
    }
    if (best == n) throw std::runtime_error("no rounding keeps the sum and the order");
    value[best] += step;
    missing -= step;
  }
  return value;
}

// 'd' matches any digit and every other character must match itself at the same place, so "1.208"
// fits "d.ddd" but "10.208" does not.
bool HasForm(std::string_view text, std::string_view form) {
  if (text.size() != form.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    if (form[i] == 'd' ? !digit : text[i] != form[i]) return false;
  }
  return true;
}

// CR LF goes between lines and none after the last, the layout TableLines splits.
std::string Join(std::span<const std::string> lines) {
  std::string text;
  for (const std::string& line : lines) {
    if (!text.empty()) text += "\r\n";
    text += line;
  }
  return text;
}

}  // namespace

// "a\r\nb" gives {"a", "b"}; a text ending in CR LF gives a final empty line, and an empty text
// gives one empty line.
std::vector<std::string_view> TableLines(std::string_view text) {
  std::vector<std::string_view> lines;
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find("\r\n", start);
    lines.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return lines;
    start = end + 2;
  }
}

// Differences are taken as absolute values, so positive and negative departures never cancel in
// total.
void Departure::Add(double difference) {
  largest = std::max(largest, std::abs(difference));
  total += std::abs(difference);
  ++lines;
}

AssembledTables AssembleTables(std::span<const EigenvalueEstimates> grid, const TableRules& rules) {
  const std::vector<simulation::StudySize> expected = ReferenceGrid();
  // Only the count is tested here; the order of the grid points is checked one point at a time
  // below.
  if (grid.size() != expected.size()) throw std::runtime_error("the grid is incomplete");
  const std::map<std::int64_t, std::int64_t> fixedEigenvalues = FixedUnits(rules.eigenvalues);
  const std::map<std::int64_t, std::int64_t> fixedErrors = FixedUnits(rules.standardErrors);
  const std::set<std::int64_t> threeDecimal(rules.threeDecimalLines.begin(), rules.threeDecimalLines.end());

  AssembledTables tables;
  // Slots are indexed by table line number minus one and filled through TableLine; a slot no grid
  // point reaches stays empty and fails the form check in TableViolations.
  std::vector<std::string> eigenvalueLines(kTableLines);
  std::vector<std::string> errorLines(kTableLines);
  // These carry the first and last values across subjects levels within one variables level and
  // are reset at column 0, so a new variables level starts unbounded.
  std::int64_t previousFirst = kHighestEigenvalue;
  std::int64_t previousLast = kLowestEigenvalue;
  for (std::size_t g = 0; g < grid.size(); ++g) {
    const EigenvalueEstimates& point = grid[g];
    if (!(point.size == expected[g])) throw std::runtime_error("the grid is out of order");
    const int v = point.size.variables;
    const int column = static_cast<int>(g % kSubjectsLevels.size());
    if (column == 0) {
      previousFirst = kHighestEigenvalue;
      previousLast = kLowestEigenvalue;
    }
    auto line = [&](std::size_t p) { return TableLine(v, static_cast<int>(p) + 1, column); };

    GridPointProblem problem;
    // A correlation matrix has ones on its diagonal, so its eigenvalues sum to v; in units, v *
    // 10000.
    problem.sum = static_cast<std::int64_t>(v) * 10000;
    problem.firstHighest = previousFirst;
    problem.lastLowest = previousLast;
    double freeSum = 0.0;
    std::int64_t fixedSum = 0;
    int freeCount = 0;
    for (std::size_t p = 0; p < static_cast<std::size_t>(v); ++p) {
      const auto fixed = fixedEigenvalues.find(line(p));
      problem.fixed.push_back(fixed == fixedEigenvalues.end() ? kNone : fixed->second);
      if (fixed == fixedEigenvalues.end()) {
        freeSum += point.mean[p];
        ++freeCount;
      } else {
        fixedSum += fixed->second;
      }
    }
    // With v = 3, one given value of 12080 and free means 1.0 and 0.79: (30000 - 12080) / 10000 =
    // 1.792, minus 1.79, over 2, gives a shift of 0.001 per free value; with no free values the
    // shift is 0.
    const double shift =
        freeCount == 0 ? 0.0
                       : (static_cast<double>(problem.sum - fixedSum) / kUnitsPerOne - freeSum) / freeCount;
    for (std::size_t p = 0; p < static_cast<std::size_t>(v); ++p) {
      problem.target.push_back((point.mean[p] + shift) * kUnitsPerOne);
      if (problem.fixed[p] == kNone && threeDecimal.contains(line(p))) {
        // A three-decimal line is fixed to its target rounded to tens of units, e.g. 12084.6
        // becomes 12080, so the other free values absorb what it gives up.
        problem.fixed[p] = 10 * std::llround(problem.target[p] / 10.0);
      }
    }
    const std::vector<std::int64_t> values = RoundKeepingSumAndOrder(problem);
    previousFirst = values.front();
    previousLast = values.back();

    for (std::size_t p = 0; p < static_cast<std::size_t>(v); ++p) {
      const std::int64_t n = line(p);
      const auto index = static_cast<std::size_t>(n - 1);
      eigenvalueLines[index] = FormatEigenvalue(values[p], threeDecimal.contains(n));
      // Measured against the raw simulated mean, so the departure includes both the shift and the
      // rounding; three-decimal lines not among the given lines count as adjusted.
      const double eigenvalueDifference = static_cast<double>(values[p]) / kUnitsPerOne - point.mean[p];
      (fixedEigenvalues.contains(n) ? tables.fixedEigenvalues : tables.adjustedEigenvalues)
          .Add(eigenvalueDifference);

      const auto fixedError = fixedErrors.find(n);
      // A given standard error is kept as it stands; a simulated one is rounded to the nearest
      // unit and capped.
      const std::int64_t error =
          fixedError != fixedErrors.end()
              ? fixedError->second
              : std::min<std::int64_t>(std::llround(point.standardError[p] * kUnitsPerOne),
                                       kHighestStandardError);
      errorLines[index] = FormatStandardError(error);
      const double errorDifference = static_cast<double>(error) / kUnitsPerOne - point.standardError[p];
      (fixedError != fixedErrors.end() ? tables.fixedStandardErrors : tables.adjustedStandardErrors)
          .Add(errorDifference);
    }
  }
  tables.eigenvalues = Join(eigenvalueLines);
  tables.standardErrors = Join(errorLines);

  const std::vector<std::string> violations =
      TableViolations(tables.eigenvalues, tables.standardErrors, rules.threeDecimalLines);
  // Only the first violation goes into the message, and nothing is returned, so a failing table is
  // never written.
  if (!violations.empty()) throw std::runtime_error("the tables break their rules: " + violations.front());
  return tables;
}

std::vector<std::string> TableViolations(std::string_view eigenvalues, std::string_view standardErrors,
                                         std::span<const std::int64_t> threeDecimalLines) {
  std::vector<std::string> violations;
  auto report = [&](std::string message) { violations.push_back(std::move(message)); };
  // Length and line-count problems are only reported; the per-line checks still run when the line
  // count is right.
  if (eigenvalues.size() != kEigenvalueTextLength)
    report("eigenvalue text length " + std::to_string(eigenvalues.size()));
  if (standardErrors.size() != kStandardErrorTextLength)
    report("standard-error text length " + std::to_string(standardErrors.size()));
  const std::vector<std::string_view> eigenvalueLines = TableLines(eigenvalues);
  const std::vector<std::string_view> errorLines = TableLines(standardErrors);
  if (eigenvalueLines.size() != kTableLines || errorLines.size() != kTableLines) {
    report("the tables need " + std::to_string(kTableLines) + " lines each");
    // Stops here because the per-line checks below index kTableLines lines in each text.
    return violations;
  }
  const std::set<std::int64_t> threeDecimal(threeDecimalLines.begin(), threeDecimalLines.end());
  // Indexed by line number, so slot 0 is unused.
  std::vector<std::int64_t> eigenvalue(kTableLines + 1);
  for (std::int64_t n = 1; n <= kTableLines; ++n) {
    const auto index = static_cast<std::size_t>(n - 1);
    const std::string where = " on line " + std::to_string(n);
    const std::string_view form = threeDecimal.contains(n) ? "d.ddd" : "d.dddd";
    if (!HasForm(eigenvalueLines[index], form)) report("eigenvalue not written " + std::string(form) + where);
    if (!HasForm(errorLines[index], ".dddd")) report("standard error not written .dddd" + where);
    // An unreadable value becomes -1, so besides its form message it is also reported as out of
    // range.
    eigenvalue[static_cast<std::size_t>(n)] = ParseUnits(eigenvalueLines[index]).value_or(-1);
    const std::int64_t error = ParseUnits(errorLines[index]).value_or(-1);
    const std::int64_t value = eigenvalue[static_cast<std::size_t>(n)];
    if (value < kLowestEigenvalue || value > kHighestEigenvalue) report("eigenvalue out of range" + where);
    if (error < 0 || error > kHighestStandardError) report("standard error out of range" + where);
  }
  for (const int v : kVariablesLevels) {
    for (int column = 0; column < static_cast<int>(kSubjectsLevels.size()); ++column) {
      const std::string where = " at " + std::to_string(v) + " variables, column " + std::to_string(column);
      auto at = [&](int i, int k) { return eigenvalue[static_cast<std::size_t>(TableLine(v, i, k))]; };
      std::int64_t sum = 0;
      for (int i = 1; i <= v; ++i) {
        sum += at(i, column);
        if (i > 1 && at(i, column) > at(i - 1, column))
          report("eigenvalue " + std::to_string(i) + " rises" + where);
      }
      // Ten units of slack let given and three-decimal lines stand even when they stop the sum
      // from being exact.
      if (std::abs(sum - std::int64_t{v} * 10000) > kSumTolerance)
        report("eigenvalues do not sum to the variables" + where);
      // Across subjects levels the first eigenvalue may not rise and the last may not fall, the
      // bounds AssembleTables passes from each column to the next.
      if (column > 0 && at(1, column) > at(1, column - 1)) report("first eigenvalue rises" + where);
      if (column > 0 && at(v, column) < at(v, column - 1)) report("last eigenvalue falls" + where);
    }
  }
  return violations;
}

}  // namespace velmora::generator
