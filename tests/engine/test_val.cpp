/*
 * Checks Val, which reads the leading decimal number of a text as a double, and NthField, which
 * returns the n-th field of a text split at a separator. Val skips leading whitespace, then takes
 * an optional sign, digits with at most one point, and an exponent only when it has digits. It
 * stops at the first character that does not fit, and text with no leading number reads as 0.
 * Results are the nearest double, overflowing to an infinity and underflowing to zero, and reading
 * never goes past the end of the string_view.
 */
#include <QtTest>

#include <cmath>
#include <limits>
#include <string>

#include "engine/val.h"
#include "tests/support/literal_table.h"

using velmora::Val;

class TestVal : public QObject {
  Q_OBJECT

 private slots:
  void readsTheLeadingNumber_data();
  void readsTheLeadingNumber();
  void isCorrectlyRounded();
  void outOfRangeSaturates();
  void neverReadsPastTheText();
  void nthFieldCountsFromOne_data();
  void nthFieldCountsFromOne();
};

// Hex, "inf" and "nan" are not read as numbers and give 0. "1,5" stops at the comma, and "1e+"
// ignores the exponent, which has no digits, reading 1.
void TestVal::readsTheLeadingNumber_data() {
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<double>("expected");
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"1.2808", 1.2808},
      {".0074", 0.0074},
      {"\n.0074", 0.0074},
      {"\r\n1.4404", 1.4404},
      {"  \t 7", 7.0},
      {"1.208", 1.208},
      {".0000", 0.0},
      {"", 0.0},
      {"   ", 0.0},
      {"abc", 0.0},
      {"-", 0.0},
      {"+", 0.0},
      {".", 0.0},
      {"-.", 0.0},
      {"e5", 0.0},
      {"99.9", 99.9},
      {"2500.9", 2500.9},
      {"-12", -12.0},
      {"+12", 12.0},
      {"12.", 12.0},
      {"12abc", 12.0},
      {"1,5", 1.0},
      {"1.5.3", 1.5},
      {"1e3", 1000.0},
      {"1E+3", 1000.0},
      {"2.5e-1", 0.25},
      {"1e", 1.0},
      {"1e+", 1.0},
      {"7e-x", 7.0},
      {"0x10", 0.0},
      {"inf", 0.0},
      {"nan", 0.0},
      {"- 5", 0.0},
      {"--5", 0.0},
      {"1e400", inf},
      {"-1e400", -inf},
      {"1e-400", 0.0},
      {"0e999999999999999999", 0.0},
      {"000000000000000000000000000000123", 123.0},
      {"0.000000000000000000000000000000123e30", 0.123},
  };
  for (const auto& c : cases) QTest::newRow(c.text) << QByteArray(c.text) << c.value;
}

void TestVal::readsTheLeadingNumber() {
  QFETCH(QByteArray, text);
  QFETCH(double, expected);
  const double value = Val(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
  if (std::isinf(expected)) {
    QCOMPARE(value, expected);
  } else {
    // Bit for bit: the nearest double to the decimal number.
    QCOMPARE(std::bit_cast<std::uint64_t>(value + 0.0), std::bit_cast<std::uint64_t>(expected + 0.0));
  }
}

void TestVal::isCorrectlyRounded() {
  // Halfway and near-halfway cases that a digit-by-digit accumulation gets wrong.
  QCOMPARE(Val("0.1"), 0.1);
  // 2^53 + 1 lies exactly halfway between two doubles and rounds to the even one, 2^53.
  QCOMPARE(Val("9007199254740993"), 9007199254740992.0);
  QCOMPARE(Val("2.2250738585072011e-308"), 2.2250738585072011e-308);
  QCOMPARE(Val("1.7976931348623157e308"), std::numeric_limits<double>::max());
  QCOMPARE(Val("4.9e-324"), std::numeric_limits<double>::denorm_min());
  const std::string longMantissa = "0." + std::string(500, '3');
  // With 500 digits the result must still be the double nearest one third, untouched by the digits
  // beyond double precision.
  QCOMPARE(Val(longMantissa), 1.0 / 3.0);
}

void TestVal::outOfRangeSaturates() {
  // An underflowing negative keeps its sign, giving -0.0.
  QVERIFY(std::signbit(Val("-1e-400")));
  QCOMPARE(Val("1" + std::string(400, '0')), std::numeric_limits<double>::infinity());
  QCOMPARE(Val("0." + std::string(400, '0') + "1"), 0.0);
}

void TestVal::neverReadsPastTheText() {
  // The view ends inside a longer buffer: the characters after it must not count.
  const char buffer[] = "12345";
  // Only "12" lies inside the view, though the buffer goes on with "345".
  QCOMPARE(Val(std::string_view(buffer, 2)), 12.0);
  QCOMPARE(Val(std::string_view(buffer).substr(0, 0)), 0.0);
  const char exponent[] = "1e5";
  // The view holds just "1e", so the exponent has no digits and is ignored.
  QCOMPARE(Val(std::string_view(exponent, 2)), 1.0);
}

// Fields count from 1 and keep the LF that follows each CR. An n of 0, a negative n or an n past
// the last field gives an empty field, and so does the empty field after a trailing separator.
void TestVal::nthFieldCountsFromOne_data() {
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<qint64>("n");
  QTest::addColumn<QByteArray>("expected");
  QTest::newRow("first") << QByteArray("a\r\nb\r\nc") << qint64(1) << QByteArray("a");
  QTest::newRow("middle keeps the LF") << QByteArray("a\r\nb\r\nc") << qint64(2) << QByteArray("\nb");
  QTest::newRow("last") << QByteArray("a\r\nb\r\nc") << qint64(3) << QByteArray("\nc");
  QTest::newRow("past the end") << QByteArray("a\r\nb\r\nc") << qint64(4) << QByteArray();
  QTest::newRow("zero") << QByteArray("a\r\nb") << qint64(0) << QByteArray();
  QTest::newRow("negative") << QByteArray("a\r\nb") << qint64(-3) << QByteArray();
  QTest::newRow("empty text") << QByteArray() << qint64(1) << QByteArray();
  QTest::newRow("trailing separator") << QByteArray("a\r") << qint64(2) << QByteArray();
}

void TestVal::nthFieldCountsFromOne() {
  QFETCH(QByteArray, text);
  QFETCH(qint64, n);
  QFETCH(QByteArray, expected);
  const std::string_view field =
      NthField(std::string_view(text.constData(), static_cast<std::size_t>(text.size())), "\r", n);
  QCOMPARE(QByteArray(field.data(), static_cast<qsizetype>(field.size())), expected);
}

QTEST_APPLESS_MAIN(TestVal)
#include "test_val.moc"
