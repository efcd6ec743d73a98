/*
 * Drives the Calculate press end to end through a helper that activates a fresh window, then
 * checks the CRLF report text line by line, the counts the outcome holds and the alerts given for
 * refused entries. Reports are split into lines and joined with '|' so a mismatch prints as
 * readable text. Doubles are compared by bit pattern, so interpolation must reproduce stored table
 * entries exactly. The layout checked throughout is eight heading lines, one row per eigenvalue,
 * then a rule, a blank and the closing notice, so a report has rows + 11 lines and row i sits at
 * index 7 + i.
 */
#include <QtTest>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/calculate.h"
#include "engine/grid_bracket.h"
#include "engine/number_forms.h"
#include "engine/reference_tables.h"
#include "engine/report.h"
#include "engine/text_functions.h"
#include "tests/support/literal_table.h"
#include "tests/support/report_lines.h"

using velmora::CalculateOutcome;
using velmora::Table;

namespace {

// Message texts carry the "message: " prefix that alertsOf writes, so they can be spliced straight
// into the expected alert strings of checksBothTypedNumbers_data.
const char* const kSubjectsMessage = "message: Number of subjects must be 100-2,500";
const char* const kVariablesMessage = "message: Number of variables must be 5-100.";

// A press of Calculate in a freshly activated window.
CalculateOutcome press(std::string_view variables, std::string_view subjects,
                       const velmora::DateTexts& date = {"12/13/2026", "2:05:06 PM"},
                       velmora::EntryReader read = velmora::TableEntry) {
  // Each press builds its own window and activates it before calculating, so no window state from
  // an earlier press reaches the outcome.
  velmora::WindowState window;
  window.activate();
  return velmora::Calculate(window, variables, subjects, date, read);
}

std::vector<std::string> reportOf(const char* variables, const char* subjects) {
  const CalculateOutcome outcome = press(variables, subjects);
  // A refused press yields an empty list instead of report lines.
  return outcome.report ? crlfLines(*outcome.report) : std::vector<std::string>{};
}

// Beeps, message boxes and focus moves as short texts, in the order the
// window gives them.
std::vector<std::string> alertsOf(const CalculateOutcome& outcome) {
  std::vector<std::string> out;
  for (const velmora::Rejection& rejection : outcome.rejections) {
    // Each rejection states whether its beep comes before or after its message; the expected
    // alerts below have subjects beep first and variables beep after.
    const bool beepFirst = rejection.beep == velmora::Rejection::Beep::BeforeMessage;
    if (beepFirst) out.emplace_back("beep");
    out.push_back("message: " + std::string(rejection.message));
    if (!beepFirst) out.emplace_back("beep");
    // Every rejection ends by moving focus to the field it names.
    out.emplace_back(rejection.field == velmora::InputField::Subjects ? "focus: subjects"
                                                                      : "focus: variables");
  }
  return out;
}

// Raw bit pattern, so QCOMPARE demands identical doubles instead of applying Qt's fuzzy
// floating-point comparison.
std::uint64_t bits(double value) {
  return std::bit_cast<std::uint64_t>(value);
}

// Each item is followed by '|', so a missing or extra empty line changes the joined text and a
// failure prints the whole report.
QByteArray joined(const std::vector<std::string>& items) {
  QByteArray out;
  for (const std::string& item : items) out += QByteArray::fromStdString(item) + '|';
  return out;
}

}  // namespace

class TestCalculate : public QObject {
  Q_OBJECT

 private slots:
  void writesTheWholeReportFor7By120();
  void aGridPointListsTheTableEntriesThemselves();
  void interpolatesBetweenTheFourNeighbours();
  void fillsTheLargestStudy();
  void listsZeroStandardErrorsAsPointZeros();
  void listsEigenvaluesUpToTheLowerLevel_data();
  void listsEigenvaluesUpToTheLowerLevel();
  void checksBothTypedNumbers_data();
  void checksBothTypedNumbers();
  void theSameEntriesGiveTheSameReportButItsDate();
  void theLiteralReadsGiveTheSameReport();
};

void TestCalculate::writesTheWholeReportFor7By120() {
  // The date and time texts pass into the first line verbatim, three spaces apart, whatever their
  // format.
  const CalculateOutcome outcome = press("7", "120", {"13.12.2026", "14:05:06"});
  QVERIFY(outcome.report);
  // Seven variables give only five rows, because the count is taken down to a multiple of five,
  // while Vars still holds 7.
  const std::vector<std::string> expected = {
      "13.12.2026   14:05:06",
      "Number of variables:    7",
      "Number of subjects:   120",
      "",
      "",
      "++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++",
      "Eigenvalue #     Random Eigenvalue     Standard Error",
      "++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++",
      "      1               1.3540               .0080",
      "      2               1.1965               .0054",
      "      3               1.0836               .0043",
      "      4               0.9728               .0044",
      "      5               0.8605               .0051",
      "++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++",
      "",
      std::string(velmora::kClosingNotice),
  };
  QCOMPARE(joined(crlfLines(*outcome.report)), joined(expected));
  QVERIFY(velmora::kClosingNotice.starts_with("Velmora Analysis "));
  // The notice must be a single line, or the last line of the split report could not equal it.
  QVERIFY(velmora::kClosingNotice.find_first_of("\r\n") == std::string_view::npos);
  QCOMPARE(outcome.Vars, 7);
  QCOMPARE(outcome.Subs, 120);
  QVERIFY(outcome.rejections.empty());
}

void TestCalculate::aGridPointListsTheTableEntriesThemselves() {
  // Ten variables and 200 subjects lie exactly on the grid, so interpolation must return the
  // stored entry itself, bit for bit.
  const velmora::GridBracket grid = velmora::Bracket(10, 200);
  for (std::int64_t i = 1; i <= 10; ++i) {
    const std::int64_t line = 58 + (i - 1) * 11;
    for (const Table table : {Table::RandomEigenvalues, Table::StandardErrors}) {
      QCOMPARE(bits(velmora::Interpolate(table, grid, 10, 200, i)), bits(velmora::TableEntry(table, line)));
    }
  }
  const auto lines = reportOf("10", "200");
  // 21 lines is 10 rows plus the 11 heading and closing lines.
  QCOMPARE(lines.size(), std::size_t{21});
  QCOMPARE(lines[8], std::string("      1               1.3662               .0051"));
  QCOMPARE(lines[17], std::string("     10               0.6789               .0040"));
}

void TestCalculate::interpolatesBetweenTheFourNeighbours() {
  const velmora::GridBracket grid = velmora::Bracket(99, 2499);
  // 99 lies between the variables levels 95 and 100, and 2499 between the subjects levels 2000 and
  // 2500.
  QCOMPARE(grid.lowerVariables, 95);
  QCOMPARE(grid.upperVariables, 100);
  QCOMPARE(grid.lowerSubjects, 2000);
  QCOMPARE(grid.upperSubjects, 2500);
  const double eigenvalue = velmora::Interpolate(Table::RandomEigenvalues, grid, 99, 2499, 1);
  const double standardError = velmora::Interpolate(Table::StandardErrors, grid, 99, 2499, 1);
  QVERIFY(std::abs(eigenvalue - 1.416744) < 5e-7);
  QVERIFY(std::abs(standardError - 0.0014002) < 5e-8);
  const auto lines = reportOf("99", "2499");
  // Only 95 rows, since 99 variables are listed down to the lower level 95.
  QCOMPARE(lines.size(), std::size_t{95 + 11});
  QCOMPARE(lines[8], std::string("      1               1.4167               .0014"));

  // The worked example of 7 variables and 120 subjects, eigenvalue 1:
  // A = 1.37928, B = 1.31614, R = 1.354024.
  const double a = 1.2808 + ((1.2808 - 1.5270) / -5.0) * 2.0;
  const double b = 1.2333 + ((1.2333 - 1.4404) / -5.0) * 2.0;
  const double r = a + ((a - b) / -50.0) * 20.0;
  QCOMPARE(bits(velmora::Interpolate(Table::RandomEigenvalues, velmora::Bracket(7, 120), 7, 120, 1)),
           bits(r));
}

void TestCalculate::fillsTheLargestStudy() {
  const auto lines = reportOf("100", "2500");
  // 111 lines is 100 rows plus 11.
  QCOMPARE(lines.size(), std::size_t{111});
  QCOMPARE(lines[1], std::string("Number of variables:  100"));
  QCOMPARE(lines[2], std::string("Number of subjects:  2500"));
  QCOMPARE(lines[8], std::string("      1               1.4191               .0014"));
  QCOMPARE(lines[107], std::string("    100               0.6506               .0009"));
  // At the top corner of the grid every interpolated value must equal its stored entry exactly.
  const velmora::GridBracket grid = velmora::Bracket(100, 2500);
  for (std::int64_t i = 1; i <= 100; ++i) {
    const std::int64_t line = 10461 + (i - 1) * 11;
    for (const Table table : {Table::RandomEigenvalues, Table::StandardErrors}) {
      QCOMPARE(bits(velmora::Interpolate(table, grid, 100, 2500, i)), bits(velmora::TableEntry(table, line)));
    }
  }
}

// A zero standard error prints as .0000, dropping the leading zero like every standard error.
void TestCalculate::listsZeroStandardErrorsAsPointZeros() {
  const auto lines = reportOf("100", "100");
  QCOMPARE(lines[105], std::string("     98               0.0009               .0000"));
  QCOMPARE(lines[106], std::string("     99               0.0002               .0000"));
  QCOMPARE(lines[107], std::string("    100               0.0001               .0000"));
}

void TestCalculate::listsEigenvaluesUpToTheLowerLevel_data() {
  QTest::addColumn<QByteArray>("variables");
  QTest::addColumn<int>("rows");
  const struct {
    const char* v;
    int rows;
  } cases[] = {{"5", 5}, {"7", 5}, {"9", 5}, {"10", 10}, {"14", 10}, {"50", 50}, {"99", 95}, {"100", 100}};
  for (const auto& c : cases) QTest::newRow(c.v) << QByteArray(c.v) << c.rows;
}

void TestCalculate::listsEigenvaluesUpToTheLowerLevel() {
  QFETCH(QByteArray, variables);
  QFETCH(int, rows);
  // Subjects stay at 1234, between grid levels, so only the variables count sets the row total.
  const auto lines = reportOf(variables.constData(), "1234");
  QCOMPARE(lines.size(), std::size_t(rows + 11));
  // The last row begins with its number right-aligned in seven columns, and the line after it is
  // the closing rule.
  QCOMPARE(lines[8 + rows - 1].substr(0, 7), velmora::RightAligned(rows, 7));
  QCOMPARE(lines[8 + rows], std::string(velmora::kReportRule));
}

void TestCalculate::checksBothTypedNumbers_data() {
  QTest::addColumn<QByteArray>("subjects");
  QTest::addColumn<QByteArray>("variables");
  QTest::addColumn<qint64>("subs");
  QTest::addColumn<qint64>("vars");
  QTest::addColumn<QByteArray>("alerts");

  const QByteArray ok = "";  // no alert
  // Subjects rejections beep before their message; variables rejections beep after it.
  const QByteArray badSubjects = QByteArray("beep|") + kSubjectsMessage + "|focus: subjects|";
  const QByteArray badVariables = QByteArray(kVariablesMessage) + "|beep|focus: variables|";
  // subs and vars are the counts the outcome must hold: typed numbers are cut to whole values
  // (2500.9 gives 2500, 99.9 gives 99 and is refused), trailing text and a leading space are
  // accepted, and a refused or unreadable field leaves 0.
  const struct {
    const char* name;
    const char* s;
    const char* v;
    qint64 subs;
    qint64 vars;
    QByteArray alerts;
  } cases[] = {
      {"lowest", "100", "5", 100, 5, ok},
      {"highest", "2500", "100", 2500, 100, ok},
      {"subjects 99", "99", "7", 0, 7, badSubjects},
      {"subjects 2501", "2501", "7", 0, 7, badSubjects},
      {"subjects 99.9", "99.9", "7", 0, 7, badSubjects},
      {"subjects 2500.9", "2500.9", "7", 2500, 7, ok},
      {"subjects empty", "", "7", 0, 7, badSubjects},
      {"subjects not a number", "abc", "7", 0, 7, badSubjects},
      {"subjects negative", "-120", "7", 0, 7, badSubjects},
      {"subjects huge", "1e300", "7", 0, 7, badSubjects},
      {"subjects past 64 bits", "18446744073709551716", "7", 0, 7, badSubjects},
      {"subjects with text after", "120 people", "7", 120, 7, ok},
      {"variables 4", "120", "4", 120, 0, badVariables},
      {"variables 101", "120", "101", 120, 0, badVariables},
      {"variables 3", "120", "3", 120, 0, badVariables},
      {"variables 4.99", "120", "4.99", 120, 0, badVariables},
      {"variables 100.5", "120", "100.5", 120, 100, ok},
      {"variables with a space", "120", " 7", 120, 7, ok},
      {"variables empty", "120", "", 120, 0, badVariables},
      {"variables not a number", "120", "seven", 120, 0, badVariables},
      {"both rejected", "", "abc", 0, 0, badSubjects + badVariables},
  };
  for (const auto& c : cases)
    QTest::newRow(c.name) << QByteArray(c.s) << QByteArray(c.v) << c.subs << c.vars << c.alerts;
}

void TestCalculate::checksBothTypedNumbers() {
  QFETCH(QByteArray, subjects);
  QFETCH(QByteArray, variables);
  QFETCH(qint64, subs);
  QFETCH(qint64, vars);
  QFETCH(QByteArray, alerts);

  // press takes variables first, the reverse of the data columns' order.
  const CalculateOutcome outcome = press(variables.toStdString(), subjects.toStdString());
  QCOMPARE(outcome.Subs, subs);
  QCOMPARE(outcome.Vars, vars);
  QCOMPARE(joined(alertsOf(outcome)), alerts);
  // A report is expected exactly when both counts were accepted.
  const bool accepted = subs != 0 && vars != 0;
  QCOMPARE(outcome.report.has_value(), accepted);
  // The subjects line echoes the whole count, e.g. 2500 for a typed 2500.9.
  if (accepted) QCOMPARE(crlfLines(*outcome.report).at(2), velmora::SubjectsLine(subs));
}

// Only the date line tells two presses with the same entries apart.
void TestCalculate::theSameEntriesGiveTheSameReportButItsDate() {
  // The first press uses the default date texts; the second differs only in date and time.
  const CalculateOutcome first = press("7", "120");
  const CalculateOutcome second = press("7", "120", {"1/1/2027", "9:00:00 AM"});
  // value() throws if either press gave no report.
  const auto firstLines = crlfLines(first.report.value());
  const auto secondLines = crlfLines(second.report.value());
  QCOMPARE(secondLines.front(), std::string("1/1/2027   9:00:00 AM"));
  QCOMPARE(joined({secondLines.begin() + 1, secondLines.end()}),
           joined({firstLines.begin() + 1, firstLines.end()}));
}

void TestCalculate::theLiteralReadsGiveTheSameReport() {
  for (const auto& [v, s] : {std::pair{"7", "120"}, {"99", "2499"}, {"43", "777"}, {"100", "100"}}) {
    const CalculateOutcome kept = press(v, s);
    // Reading entries through LiteralTableEntry instead of the default reader must give an
    // identical report, including the 100 by 100 study.
    const CalculateOutcome literal = press(v, s, {"12/13/2026", "2:05:06 PM"}, LiteralTableEntry);
    QVERIFY(kept.report);
    QCOMPARE(literal.report, kept.report);
  }
}

// QTEST_APPLESS_MAIN runs the slots without constructing an application object.
QTEST_APPLESS_MAIN(TestCalculate)
#include "test_calculate.moc"
