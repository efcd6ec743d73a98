/*
 * These tests run velmora::Calculate against a RecordingHost. The host supplies the typed numbers
 * of variables and subjects, logs every call the command makes, and holds an output text area and
 * the window state. reportOf runs one calculation on a fresh host and splits the output into
 * lines. bits and joined make the comparisons strict and give readable failures. The tests check
 * the exact report layout, the order of host calls, and interpolation against the reference tables
 * at grid points and between them. They also check input rejection, repeated presses, and that
 * LiteralTableEntry gives the same report.
 */
#include <QtTest>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "calculate.h"
#include "grid_bracket.h"
#include "number_forms.h"
#include "recording_host.h"
#include "reference_tables.h"
#include "report.h"
#include "report_lines.h"
#include "text_functions.h"

using Kind = RecordingHost::Kind;
using velmora::Table;

namespace {

// Alert entries the host logs when a typed number is out of range; checksBothTypedNumbers expects
// them inside its alert sequences.
const char* const kSubjectsMessage = "message: Number of subjects must be 100-2,500";
const char* const kVariablesMessage = "message: Number of variables must be 5-100.";

// A fresh host per call, so no state or earlier text from another test leaks into the report that
// comes back.
std::vector<std::string> reportOf(const char* variables, const char* subjects) {
  RecordingHost host(variables, subjects);
  velmora::Calculate(host);
  return crlfLines(host.output.text());
}

// Comparing bit patterns makes QCOMPARE demand exact equality, where comparing the doubles
// themselves would go through Qt's fuzzy comparison and hide a different operation order.
std::uint64_t bits(double value) { return std::bit_cast<std::uint64_t>(value); }

// Each item is followed by '|', so {"a", ""} gives "a||". One QByteArray comparison then shows the
// whole mismatch and also catches a missing or extra empty line.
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
  void appendsThePiecesAsTheCommandPrescribes();
  void aGridPointListsTheTableEntriesThemselves();
  void interpolatesBetweenTheFourNeighbours();
  void fillsTheLargestStudy();
  void listsZeroStandardErrorsAsPointZeros();
  void listsEigenvaluesUpToTheLowerLevel_data();
  void listsEigenvaluesUpToTheLowerLevel();
  void checksBothTypedNumbers_data();
  void checksBothTypedNumbers();
  void aSecondPressReplacesTheReport();
  void theLiteralReadsGiveTheSameReport();
};

// The report has 16 lines: date and time, the two numbers, two blank lines, rule, column header,
// rule, five rows, rule, blank line and the closing notice. There are five rows because 7
// variables falls in the 5 to 10 bracket.
void TestCalculate::writesTheWholeReportFor7By120() {
  RecordingHost host("7", "120");
  host.date = {"13.12.2026", "14:05:06"};
  velmora::Calculate(host);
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
  QCOMPARE(joined(crlfLines(host.output.text())), joined(expected));
  QVERIFY(velmora::kClosingNotice.starts_with("Velmora Analysis "));
  QVERIFY(velmora::kClosingNotice.find_first_of("\r\n") == std::string_view::npos);
  QCOMPARE(host.windowState.Vars, 7);
  QCOMPARE(host.windowState.Subs, 120);
  // The insertion point is left after the last piece, at the end of the whole text.
  QCOMPARE(host.output.selectionStart(), velmora::Len(host.output.text()));
  QCOMPARE(joined(host.alerts()), QByteArray("focus: variables|"));
}

// Head pieces and the closing rule go to the end of the text; rows and the
// closing notice land directly after the piece before them.
void TestCalculate::appendsThePiecesAsTheCommandPrescribes() {
  // The earlier text only passes if the command clears the output before writing, as the empty
  // SetOutputText at call 3 shows.
  RecordingHost host("7", "120");
  host.output.setText("an earlier report\r\n");
  velmora::Calculate(host);
  const auto calls = host.calls;
  QVERIFY(calls.size() > 6);
  // The command hides the disclaimer, then reads subjects before variables, clears the output,
  // sets focus and reads the time once, in that order.
  QCOMPARE(calls[0].kind, Kind::SetDisclaimerVisible);
  QCOMPARE(calls[0].number, 0);
  QCOMPARE(calls[1].kind, Kind::ReadSubjects);
  QCOMPARE(calls[2].kind, Kind::ReadVariables);
  QCOMPARE(calls[3].kind, Kind::SetOutputText);
  QCOMPARE(calls[3].text, std::string());
  QCOMPARE(calls[4].kind, Kind::SetFocus);
  QCOMPARE(calls[5].kind, Kind::Now);

  std::string sequence;
  // From call 6 on, the only calls allowed are reading the output (R), moving the selection start
  // to the end (S) and inserting a piece (I).
  for (std::size_t i = 6; i < calls.size(); ++i) {
    const RecordingHost::Call& c = calls[i];
    if (c.kind == Kind::SetSelectionStart) {
      QCOMPARE(c.number, c.outputLength);  // the end of the current text
      sequence += 'S';
    } else if (c.kind == Kind::InsertSelectedText) {
      sequence += 'I';
    } else if (c.kind == Kind::ReadOutput) {
      sequence += 'R';
    } else {
      QFAIL("unexpected call while writing the report");
    }
  }
  QCOMPARE(QByteArray::fromStdString(sequence), QByteArray("RSIRSIRSIRSIRSIRSIIIIIIRSII"));

  const auto pieces = host.callsOf({Kind::InsertSelectedText});
  // The subjects piece also carries the two blank lines, so it ends with three CRLFs.
  QCOMPARE(pieces[2].text, std::string("Number of subjects:   120\r\n\r\n\r\n"));
  QCOMPARE(pieces[11].text, std::string(velmora::kReportRule) + "\r\n\r\n");
  QCOMPARE(pieces[12].text, std::string(velmora::kClosingNotice) + "\r\n");
}

void TestCalculate::aGridPointListsTheTableEntriesThemselves() {
  const velmora::GridBracket grid = velmora::Bracket(10, 200);
  for (std::int64_t i = 1; i <= 10; ++i) {
    const std::int64_t line = 58 + (i - 1) * 11;
    for (const Table table : {Table::RandomEigenvalues, Table::StandardErrors}) {
      QCOMPARE(bits(velmora::Interpolate(table, grid, 10, 200, i)), bits(velmora::TableEntry(table, line)));
    }
  }
  const auto lines = reportOf("10", "200");
  // 8 head lines, 10 rows, and rule, blank line and notice give 21 lines; rows start at index 8.
  QCOMPARE(lines.size(), std::size_t{21});
  QCOMPARE(lines[8], std::string("      1               1.3662               .0051"));
  QCOMPARE(lines[17], std::string("     10               0.6789               .0040"));
}

void TestCalculate::interpolatesBetweenTheFourNeighbours() {
  // 99 variables and 2499 subjects fall inside the 95..100 by 2000..2500 cell, so all four corners
  // take part. The report lists 95 rows, the lower variable level, giving 95 + 11 lines.
  const velmora::GridBracket grid = velmora::Bracket(99, 2499);
  QCOMPARE(grid.lowerVariables, 95);
  QCOMPARE(grid.upperVariables, 100);
  QCOMPARE(grid.lowerSubjects, 2000);
  QCOMPARE(grid.upperSubjects, 2500);
  const double eigenvalue = velmora::Interpolate(Table::RandomEigenvalues, grid, 99, 2499, 1);
  const double standardError = velmora::Interpolate(Table::StandardErrors, grid, 99, 2499, 1);
  QVERIFY(std::abs(eigenvalue - 1.416744) < 5e-7);
  QVERIFY(std::abs(standardError - 0.0014002) < 5e-8);
  const auto lines = reportOf("99", "2499");
  QCOMPARE(lines.size(), std::size_t{95 + 11});
  // 1.416744 prints as 1.4167 and 0.0014002 as .0014, the standard error without its leading zero.
  QCOMPARE(lines[8], std::string("      1               1.4167               .0014"));

  // The worked example of 7 variables and 120 subjects, eigenvalue 1:
  // A = 1.37928, B = 1.31614, R = 1.354024.
  const double a = 1.2808 + ((1.2808 - 1.5270) / -5.0) * 2.0;
  // A moves 2 of the 5 variables between levels at the lower subject level, and B does the same at
  // the upper one. R moves 20 of the 50 subjects from A toward B. Bit equality holds only if
  // Interpolate uses this same order of operations.
  const double b = 1.2333 + ((1.2333 - 1.4404) / -5.0) * 2.0;
  const double r = a + ((a - b) / -50.0) * 20.0;
  QCOMPARE(bits(velmora::Interpolate(Table::RandomEigenvalues, velmora::Bracket(7, 120), 7, 120, 1)), bits(r));
}

void TestCalculate::fillsTheLargestStudy() {
  const auto lines = reportOf("100", "2500");
  QCOMPARE(lines.size(), std::size_t{111});
  QCOMPARE(lines[1], std::string("Number of variables:  100"));
  QCOMPARE(lines[2], std::string("Number of subjects:  2500"));
  QCOMPARE(lines[8], std::string("      1               1.4191               .0014"));
  QCOMPARE(lines[107], std::string("    100               0.6506               .0009"));
  const velmora::GridBracket grid = velmora::Bracket(100, 2500);
  for (std::int64_t i = 1; i <= 100; ++i) {
    const std::int64_t line = 10461 + (i - 1) * 11;
    for (const Table table : {Table::RandomEigenvalues, Table::StandardErrors}) {
      QCOMPARE(bits(velmora::Interpolate(table, grid, 100, 2500, i)), bits(velmora::TableEntry(table, line)));
    }
  }
}

// Standard errors that round to zero at four places print as .0000.
void TestCalculate::listsZeroStandardErrorsAsPointZeros() {
  const auto lines = reportOf("100", "100");
  QCOMPARE(lines[105], std::string("     98               0.0009               .0000"));
  QCOMPARE(lines[106], std::string("     99               0.0002               .0000"));
  QCOMPARE(lines[107], std::string("    100               0.0001               .0000"));
}

// The number of rows is the variable level at or below the typed number: 7 and 9 give 5, 14 gives
// 10, 99 gives 95. Subjects stay at 1234 throughout.
void TestCalculate::listsEigenvaluesUpToTheLowerLevel_data() {
  QTest::addColumn<QByteArray>("variables");
  QTest::addColumn<int>("rows");
  const struct { const char* v; int rows; } cases[] = {
      {"5", 5}, {"7", 5}, {"9", 5}, {"10", 10}, {"14", 10}, {"50", 50}, {"99", 95}, {"100", 100}};
  for (const auto& c : cases) QTest::newRow(c.v) << QByteArray(c.v) << c.rows;
}

void TestCalculate::listsEigenvaluesUpToTheLowerLevel() {
  QFETCH(QByteArray, variables);
  QFETCH(int, rows);
  const auto lines = reportOf(variables.constData(), "1234");
  QCOMPARE(lines.size(), std::size_t(rows + 11));
  // The last row starts with its number right-aligned in 7 columns, and the closing rule follows
  // it directly.
  QCOMPARE(lines[8 + rows - 1].substr(0, 7), velmora::RightAligned(rows, 7));
  QCOMPARE(lines[8 + rows], std::string(velmora::kReportRule));
}

// Subjects are checked first. A rejected subject count logs beep, message and focus on subjects; a
// rejected variable count logs message, beep and focus on variables. When both fail, the two
// sequences come in that order.
void TestCalculate::checksBothTypedNumbers_data() {
  QTest::addColumn<QByteArray>("subjects");
  QTest::addColumn<QByteArray>("variables");
  QTest::addColumn<qint64>("subs");
  QTest::addColumn<qint64>("vars");
  QTest::addColumn<QByteArray>("alerts");

  const QByteArray ok = "focus: variables|";
  const QByteArray badSubjects = QByteArray("beep|") + kSubjectsMessage + "|focus: subjects|";
  const QByteArray badVariables = QByteArray(kVariablesMessage) + "|beep|focus: variables|";
  // A rejected field leaves 0 in the window state. Fractions are cut off before the range check:
  // 2500.9 passes as 2500, while 99.9 and 4.99 fail. Leading spaces and text after the number are
  // accepted. Negative, empty, non-numeric and over-large input is rejected.
  const struct { const char* name; const char* s; const char* v; qint64 subs; qint64 vars; QByteArray alerts; } cases[] = {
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
  for (const auto& c : cases) QTest::newRow(c.name) << QByteArray(c.s) << QByteArray(c.v) << c.subs << c.vars << c.alerts;
}

void TestCalculate::checksBothTypedNumbers() {
  QFETCH(QByteArray, subjects);
  QFETCH(QByteArray, variables);
  QFETCH(qint64, subs);
  QFETCH(qint64, vars);
  QFETCH(QByteArray, alerts);

  RecordingHost host(variables.toStdString(), subjects.toStdString());
  host.windowState.Vars = 33;  // left over from an earlier press
  host.windowState.Subs = 333;
  // After a rejection the earlier report must stay untouched, and nothing may be cleared,
  // inserted, positioned or timestamped.
  const std::string earlier = "an earlier report\r\n";
  host.output.setText(earlier);
  velmora::Calculate(host);

  QCOMPARE(host.windowState.Subs, subs);
  QCOMPARE(host.windowState.Vars, vars);
  QCOMPARE(joined(host.alerts()), alerts);
  // The disclaimer is hidden exactly once, whether the input is accepted or not.
  const auto disclaimer = host.callsOf({Kind::SetDisclaimerVisible});
  QCOMPARE(disclaimer.size(), std::size_t{1});
  QCOMPARE(disclaimer[0].number, 0);
  const bool accepted = subs != 0 && vars != 0;
  if (accepted) {
    // The third line of the report must show the accepted subject count.
    QCOMPARE(crlfLines(host.output.text()).at(2), velmora::SubjectsLine(subs));
  } else {
    QCOMPARE(host.output.text(), earlier);
    QVERIFY(host.callsOf({Kind::SetOutputText, Kind::InsertSelectedText, Kind::SetSelectionStart, Kind::Now}).empty());
  }
}

// Only the timestamp line may differ between the first two presses. That proves the second report
// replaces the first rather than being appended to it.
void TestCalculate::aSecondPressReplacesTheReport() {
  RecordingHost host("7", "120");
  velmora::Calculate(host);
  const std::string first = host.output.text();
  host.date = {"1/1/2027", "9:00:00 AM"};
  velmora::Calculate(host);
  auto firstLines = crlfLines(first);
  auto secondLines = crlfLines(host.output.text());
  QCOMPARE(secondLines.front(), std::string("1/1/2027   9:00:00 AM"));
  QCOMPARE(joined({secondLines.begin() + 1, secondLines.end()}), joined({firstLines.begin() + 1, firstLines.end()}));

  // New numbers on a third press give a complete 10 by 200 report and update both state fields.
  host.typedVariables = "10";
  host.typedSubjects = "200";
  velmora::Calculate(host);
  const auto third = crlfLines(host.output.text());
  QCOMPARE(third.size(), std::size_t{21});
  QCOMPARE(third[1], std::string("Number of variables:   10"));
  QCOMPARE(host.windowState.Vars, 10);
  QCOMPARE(host.windowState.Subs, 200);
}

void TestCalculate::theLiteralReadsGiveTheSameReport() {
  // The cases cover grid corners and interior points. With LiteralTableEntry as the table reader,
  // each report must match the default one character for character.
  for (const auto& [v, s] : {std::pair{"7", "120"}, {"99", "2499"}, {"43", "777"}, {"100", "100"}}) {
    RecordingHost kept(v, s);
    RecordingHost literal(v, s);
    velmora::Calculate(kept);
    velmora::Calculate(literal, velmora::LiteralTableEntry);
    QCOMPARE(literal.output.text(), kept.output.text());
  }
}

QTEST_APPLESS_MAIN(TestCalculate)
#include "test_calculate.moc"
