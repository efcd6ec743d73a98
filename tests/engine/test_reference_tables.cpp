/*
 * Checks TableEntry, which returns the number on a given line of a reference table as a double.
 * Each entry must equal, bit for bit, what Val reads from that line's text, which NthField finds
 * with CR as separator. Line numbers outside the table read as 0.
 */
#include <QtTest>

#include <bit>
#include <cstdint>

#include "engine/reference_tables.h"
#include "engine/val.h"
#include "tests/support/literal_table.h"

using velmora::Table;
using velmora::TableEntry;
using velmora::TableText;

class TestReferenceTables : public QObject {
  Q_OBJECT

 private slots:
  void entriesReadTheWrittenNumber_data();
  void entriesReadTheWrittenNumber();
  void everyEntryEqualsTheLineByLineRead();
  void linesOutsideTheTableReadAsZero();
};

void TestReferenceTables::entriesReadTheWrittenNumber_data() {
  QTest::addColumn<int>("table");
  QTest::addColumn<qint64>("line");
  QTest::addColumn<double>("expected");
  const int eig = static_cast<int>(Table::RandomEigenvalues);
  const int err = static_cast<int>(Table::StandardErrors);
  // The rows cover both ends of each table, where no line end comes before or after the number.
  // They also cover a three-decimal line, a zero, and lines reached across CR LF.
  QTest::newRow("first eigenvalue line, no LF before it") << eig << qint64(1) << 1.2808;
  QTest::newRow("first standard-error line") << err << qint64(1) << 0.0074;
  QTest::newRow("last eigenvalue line, no line end after it") << eig << qint64(11550) << 0.6506;
  QTest::newRow("last standard-error line") << err << qint64(11550) << 0.0009;
  QTest::newRow("three-decimal line") << eig << qint64(3091) << 1.208;
  QTest::newRow("zero standard error") << err << qint64(11540) << 0.0;
  QTest::newRow("line after CR LF") << eig << qint64(56) << 1.5270;
  QTest::newRow("next line after CR LF") << eig << qint64(57) << 1.4404;
  QTest::newRow("largest eigenvalue") << eig << qint64(10451) << 3.8031;
}

void TestReferenceTables::entriesReadTheWrittenNumber() {
  QFETCH(int, table);
  QFETCH(qint64, line);
  QFETCH(double, expected);
  // Compares bit patterns, because QCOMPARE on doubles allows a small relative difference and
  // would hide a misread last digit.
  QCOMPARE(std::bit_cast<std::uint64_t>(TableEntry(static_cast<Table>(table), line)),
           std::bit_cast<std::uint64_t>(expected));
}

void TestReferenceTables::everyEntryEqualsTheLineByLineRead() {
  // Against the literal read: the n-th field split at CR, converted by Val.
  for (const Table table : {Table::RandomEigenvalues, Table::StandardErrors}) {
    const std::string_view text = TableText(table);
    for (std::int64_t line = 1; line <= velmora::kTableLines; ++line) {
      // NthField splits at CR only, so every field after the first starts with the LF, which Val
      // skips as leading whitespace.
      const double literal = velmora::Val(NthField(text, "\r", line));
      if (std::bit_cast<std::uint64_t>(TableEntry(table, line)) != std::bit_cast<std::uint64_t>(literal)) {
        // Stops at the first line that differs, so the log holds one message.
        QFAIL(qPrintable(QString("line %1 differs").arg(line)));
      }
    }
  }
}

void TestReferenceTables::linesOutsideTheTableReadAsZero() {
  QCOMPARE(TableEntry(Table::RandomEigenvalues, 0), 0.0);
  QCOMPARE(TableEntry(Table::StandardErrors, 11551), 0.0);
  QCOMPARE(TableEntry(Table::StandardErrors, -1), 0.0);
}

QTEST_APPLESS_MAIN(TestReferenceTables)
#include "test_reference_tables.moc"
