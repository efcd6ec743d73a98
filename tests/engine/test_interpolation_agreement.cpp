/*
 * Checks every report row for thirty subjects counts and every variables count from 5 to 100
 * against a separate computation. That computation finds grid levels by arithmetic, reads entries
 * through the literal table reader, writes out the bilinear interpolation, and rounds to four
 * decimals on the exact decimal text. Any difference in spacing, rounding or a single digit fails
 * the test, which then shows both rows.
 */
#include <QtTest>

#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/calculate.h"
#include "engine/reference_tables.h"
#include "tests/support/literal_table.h"
#include "tests/support/report_lines.h"

// Every report row checked against a computation written here from scratch:
// the grid levels found by arithmetic, entries read from the table text line
// by line, the interpolation written out, and the numbers rounded from their
// exact decimal expansion.

namespace {

// The grid's eleven subjects levels, written out here instead of taken from the engine; column k
// of a block holds level k.
constexpr std::array<std::int64_t, 11> kSubjectsLevels = {100, 150,  200,  300,  400, 500,
                                                          750, 1000, 1500, 2000, 2500};

std::int64_t blockStart(std::int64_t level) {
  const std::int64_t j = (level > 100 ? 100 : level) / 5;
  return 1 + 55 * j * (j - 1) / 2;
}

// Entry of a table by the literal reading; memoised so the sweep stays fast.
double entry(velmora::Table table, std::int64_t line) {
  // The cache persists across all calls for the life of the test process.
  static std::map<std::pair<int, std::int64_t>, double> seen;
  const auto key = std::pair{static_cast<int>(table), line};
  const auto it = seen.find(key);
  if (it != seen.end()) return it->second;
  const double value = LiteralTableEntry(table, line);
  seen.emplace(key, value);
  return value;
}

double interpolated(velmora::Table table, std::int64_t v, std::int64_t s, std::int64_t i) {
  // At 100 the upper level 101 falls back into block 100, so e2 equals e1 and the variables step
  // adds nothing.
  const std::int64_t lowV = v / 5 * 5;
  const std::int64_t upV = lowV == 100 ? 101 : lowV + 5;
  std::size_t column = 0;
  while (column + 1 < kSubjectsLevels.size() && kSubjectsLevels[column + 1] <= s) ++column;
  const std::int64_t lowS = kSubjectsLevels[column];
  const std::int64_t upS = column == 10 ? 2501 : kSubjectsLevels[column + 1];
  const std::int64_t upColumn = column == 10 ? 10 : static_cast<std::int64_t>(column) + 1;
  // Within a block each eigenvalue spans 11 lines, one per subjects column.
  const std::int64_t r = (i - 1) * 11;
  const double e1 = entry(table, blockStart(lowV) + r + static_cast<std::int64_t>(column));
  const double e2 = entry(table, blockStart(upV) + r + static_cast<std::int64_t>(column));
  const double e3 = entry(table, blockStart(lowV) + r + upColumn);
  const double e4 = entry(table, blockStart(upV) + r + upColumn);
  const auto dV = static_cast<double>(lowV - upV);
  const auto offV = static_cast<double>(v - lowV);
  // The difference is divided by the negative level gap, then scaled by the offset; 7 variables
  // moves 2 of 5 steps from level 5 toward 10.
  const double a = e1 + ((e1 - e2) / dV) * offV;
  const double b = e3 + ((e3 - e4) / dV) * offV;
  return a + ((a - b) / static_cast<double>(lowS - upS)) * static_cast<double>(s - lowS);
}

// Four decimals of a non-negative value, from the exact decimal expansion
// that printf writes: add 5 at the fifth decimal and cut.
std::string fourDecimals(double value, bool leadingZero) {
  char exact[1200];
  // The binary fraction of a finite double has at most 1074 decimal places, so 1100 digits let the
  // rounding see the exact value.
  std::snprintf(exact, sizeof exact, "%.1100f", value);
  std::string digits(exact);
  const std::size_t point = digits.find('.');
  // Integer digits and the first four decimals, with the point removed, so a carry is plain digit
  // arithmetic.
  std::string kept = digits.substr(0, point) + digits.substr(point + 1, 4);
  if (digits[point + 5] >= '5') {
    std::size_t k = kept.size();
    while (k > 0 && kept[k - 1] == '9') kept[--k] = '0';
    if (k == 0)
      kept.insert(0, 1, '1');
    else
      ++kept[k - 1];
  }
  std::string out = kept.substr(0, kept.size() - 4) + "." + kept.substr(kept.size() - 4);
  // Standard errors drop the leading zero, as in .0080.
  if (!leadingZero && out.starts_with("0.")) out.erase(0, 1);
  return out;
}

std::string expectedRow(std::int64_t v, std::int64_t s, std::int64_t i) {
  char number[24];  // room for any 64-bit number
  // Four spaces plus the row number right-aligned in three columns make seven, followed by 15
  // spaces before each value.
  std::snprintf(number, sizeof number, "%3lld", static_cast<long long>(i));
  return "    " + std::string(number) + std::string(15, ' ') +
         fourDecimals(interpolated(velmora::Table::RandomEigenvalues, v, s, i), true) + std::string(15, ' ') +
         fourDecimals(interpolated(velmora::Table::StandardErrors, v, s, i), false);
}

}  // namespace

class TestInterpolationAgreement : public QObject {
  Q_OBJECT

 private slots:
  void everyRowMatchesTheStraightforwardComputation_data();
  void everyRowMatchesTheStraightforwardComputation();
};

void TestInterpolationAgreement::everyRowMatchesTheStraightforwardComputation_data() {
  QTest::addColumn<qint64>("subjects");
  for (const qint64 s :
       {100, 101, 120, 149, 150, 151, 199,  200,  201,  299,  300,  333,  399,  400,  450,
        499, 500, 501, 749, 750, 999, 1000, 1234, 1499, 1500, 1999, 2000, 2001, 2499, 2500}) {
    QTest::newRow(std::to_string(s).c_str()) << s;
  }
}

void TestInterpolationAgreement::everyRowMatchesTheStraightforwardComputation() {
  QFETCH(qint64, subjects);
  velmora::WindowState window;
  window.activate();
  // One activated window serves all 96 presses for a given subjects count.
  for (std::int64_t v = 5; v <= 100; ++v) {
    const velmora::CalculateOutcome outcome =
        velmora::Calculate(window, std::to_string(v), std::to_string(subjects), {"12/13/2026", "2:05:06 PM"});
    QVERIFY(outcome.report);
    const std::vector<std::string> lines = crlfLines(*outcome.report);
    // v taken down to a multiple of five; row i sits at index 7 + i, after the eight heading
    // lines.
    const std::int64_t rows = v / 5 * 5;
    QCOMPARE(lines.size(), static_cast<std::size_t>(rows + 11));
    for (std::int64_t i = 1; i <= rows; ++i) {
      const std::string& row = lines[static_cast<std::size_t>(7 + i)];
      // Exact text comparison, so one rounded digit or a spacing difference fails.
      if (row != expectedRow(v, subjects, i)) {
        QFAIL(qPrintable(
            QStringLiteral("V=%1 S=%2 row %3: \"%4\", expected \"%5\"")
                .arg(v)
                .arg(subjects)
                .arg(i)
                .arg(QString::fromStdString(row), QString::fromStdString(expectedRow(v, subjects, i)))));
      }
    }
  }
}

QTEST_APPLESS_MAIN(TestInterpolationAgreement)
#include "test_interpolation_agreement.moc"
