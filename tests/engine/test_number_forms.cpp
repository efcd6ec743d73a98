/*
 * Checks the engine's fixed four-decimal number text and its small text helpers. Format writes a
 * double in two forms: ZeroPointFour keeps the zero before the point and PointFour drops it. It
 * rounds exact halfway values away from zero and must not follow the global C++ locale. ReadCount
 * and TruncateToInt64 turn typed text and doubles into 64-bit integers by truncation, Str writes
 * integers, Right takes trailing UTF-8 characters and RightAligned pads counts to a width. QtTest
 * runs each data-driven slot once per row of the _data function of the same name.
 */
#include <QtTest>

#include <cmath>
#include <cstdint>
#include <limits>
#include <locale>
#include <string>

#include "engine/number_forms.h"
#include "engine/text_functions.h"

using velmora::Format;
using velmora::NumberForm;

class TestNumberForms : public QObject {
  Q_OBJECT

 private slots:
  void formatsInBothForms_data();
  void formatsInBothForms();
  void roundsHalfwayCasesAwayFromZero();
  void ignoresTheGlobalLocale();
  void truncatesTypedNumbers_data();
  void truncatesTypedNumbers();
  void truncatesDoubles_data();
  void truncatesDoubles();
  void textFunctions();
  void rightAlignsCounts_data();
  void rightAlignsCounts();
};

// Each row gives one value and its expected text in both forms. Only a leading "0" before the
// point differs, so values of 1 or more, infinities and NaN expect the same text twice.
void TestNumberForms::formatsInBothForms_data() {
  QTest::addColumn<double>("value");
  QTest::addColumn<QByteArray>("zeroPointFour");
  QTest::addColumn<QByteArray>("pointFour");
  const double inf = std::numeric_limits<double>::infinity();
  // Signed zeros and negatives that round to zero are expected without a minus sign, so -0.00004
  // gives "0.0000". A carry can reach the integer part, as 0.99996 becoming "1.0000". Large values
  // print every integer digit, so 1e20 gives 21 digits before the point.
  const struct {
    const char* name;
    double value;
    const char* withZero;
    const char* withoutZero;
  } cases[] = {
      {"1.354024", 1.354024, "1.3540", "1.3540"},
      {"0.860544", 0.860544, "0.8605", ".8605"},
      {"0.0001", 0.0001, "0.0001", ".0001"},
      {"0.007968", 0.007968, "0.0080", ".0080"},
      {"zero", 0.0, "0.0000", ".0000"},
      {"negative zero", -0.0, "0.0000", ".0000"},
      {"tiny negative rounds to zero", -0.00004, "0.0000", ".0000"},
      {"negative", -1.23456, "-1.2346", "-1.2346"},
      {"negative below 1", -0.5, "-0.5000", "-.5000"},
      // The exact binary value decides: these decimals are not halfway cases.
      {"0.00005 is above half", 0.00005, "0.0001", ".0001"},
      {"0.00015 is below half", 0.00015, "0.0001", ".0001"},
      {"0.00025 is above half", 0.00025, "0.0003", ".0003"},
      {"0.12345 is above half", 0.12345, "0.1235", ".1235"},
      {"1.00005 is above half", 1.00005, "1.0001", "1.0001"},
      {"1.00015 is above half", 1.00015, "1.0002", "1.0002"},
      {"rounds up to 1", 0.99996, "1.0000", "1.0000"},
      {"just below 1", 0.99994, "0.9999", ".9999"},
      {"exact halves", 0.03125, "0.0313", ".0313"},
      {"negative half", -0.03125, "-0.0313", "-.0313"},
      {"half with integer part", 3.15625, "3.1563", "3.1563"},
      {"whole", 7.0, "7.0000", "7.0000"},
      {"large", 1e20, "100000000000000000000.0000", "100000000000000000000.0000"},
      {"2^53 + 0.5 is not a double", 9007199254740993.0, "9007199254740992.0000", "9007199254740992.0000"},
      {"smallest subnormal", 4.9406564584124654e-324, "0.0000", ".0000"},
      {"infinity", inf, "inf", "inf"},
      {"negative infinity", -inf, "-inf", "-inf"},
      {"nan", std::nan(""), "nan", "nan"},
  };
  for (const auto& c : cases) {
    QTest::newRow(c.name) << c.value << QByteArray(c.withZero) << QByteArray(c.withoutZero);
  }
}

// Format returns std::string, converted here to QByteArray, the column type of the data rows.
void TestNumberForms::formatsInBothForms() {
  QFETCH(double, value);
  QFETCH(QByteArray, zeroPointFour);
  QFETCH(QByteArray, pointFour);
  QCOMPARE(QByteArray::fromStdString(Format(value, NumberForm::ZeroPointFour)), zeroPointFour);
  QCOMPARE(QByteArray::fromStdString(Format(value, NumberForm::PointFour)), pointFour);
}

// Every odd multiple of 1/32 lies exactly halfway: its exact decimal form has
// five decimals ending in 5 (n/32 = n * 3125 / 100000), and it rounds to the
// four-decimal neighbour farther from zero.
void TestNumberForms::roundsHalfwayCasesAwayFromZero() {
  // n takes odd values only, from 1 to 19999, so n / 32 covers every halfway case up to about 625;
  // n = 1 is 0.03125.
  for (std::int64_t n = 1; n < 20000; n += 2) {
    // In hundred-thousandths, n / 32 is exactly n * 3125, which ends in 5 because n is odd; n = 3
    // gives 9375, that is 0.09375.
    const std::int64_t hundredThousandths = n * 3125;
    // Dropping the fifth decimal and adding one rounds away from zero: 9375 becomes 937 + 1 = 938,
    // so the expected text is 0.0938.
    const std::int64_t units = hundredThousandths / 10 + 1;
    std::string fraction = std::to_string(units % 10000);
    // Zero-pads the fraction to four digits, so the 313 units from n = 1 read "0.0313" and not
    // "0.313".
    fraction.insert(0, 4 - fraction.size(), '0');
    const std::string expected = std::to_string(units / 10000) + "." + fraction;
    const double value = static_cast<double>(n) / 32.0;
    QCOMPARE(Format(value, NumberForm::ZeroPointFour), expected);
    // The negative value must also round away from zero, giving the positive text with a leading
    // minus.
    QCOMPARE(Format(-value, NumberForm::ZeroPointFour), "-" + expected);
  }
  // The largest halfway case: an odd multiple of 1/32 just below 2^48.
  const double largest = std::ldexp(1.0, 48) - 1.0 / 32.0;
  // 2^48 needs 48 integer bits plus 5 bits for the 1/32, which fills the 53-bit double mantissa,
  // so this value is still exact; its .96875 rounds to .9688.
  QCOMPARE(Format(largest, NumberForm::ZeroPointFour), std::string("281474976710655.9688"));
  // The doubles just below and just above 0.03125 are no longer halfway, so they round by their
  // exact value, down to 0.0312 and up to 0.0313.
  QCOMPARE(Format(std::nextafter(0.03125, 0.0), NumberForm::ZeroPointFour), std::string("0.0312"));
  QCOMPARE(Format(std::nextafter(0.03125, 1.0), NumberForm::ZeroPointFour), std::string("0.0313"));
}

namespace {
// Punctuation that a locale-following formatter would pick up: a comma as decimal point and dots
// between groups of three digits, as in "1.234.567,0000".
struct CommaPoint : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  std::string do_grouping() const override { return "\3"; }
};
}  // namespace

void TestNumberForms::ignoresTheGlobalLocale() {
  // std::locale::global returns the locale it replaces, and the new locale takes ownership of the
  // facet allocated here.
  const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaPoint));
  const std::string eigenvalue = Format(1.354024, NumberForm::ZeroPointFour);
  const std::string error = Format(0.007968, NumberForm::PointFour);
  const std::string large = Format(1234567.0, NumberForm::ZeroPointFour);
  const std::string count = velmora::Str(2500);
  // The locale is restored before any QCOMPARE, because a failing QCOMPARE returns from the slot
  // and would leave the comma locale set for later tests.
  std::locale::global(previous);
  QCOMPARE(eigenvalue, std::string("1.3540"));
  QCOMPARE(error, std::string(".0080"));
  QCOMPARE(large, std::string("1234567.0000"));
  QCOMPARE(count, std::string("2500"));
}

// Typed text is read as a number and truncated toward zero: leading blanks are skipped, "99.9"
// gives 99 and "-0.5" gives 0. Text with no leading number, "nan" included, gives 0. Any value of
// magnitude 2^63 or more gives the lowest qint64; the decimal 2^63 - 1 is among them because it
// reads as 2^63.
void TestNumberForms::truncatesTypedNumbers_data() {
  QTest::addColumn<QByteArray>("typed");
  QTest::addColumn<qint64>("count");
  const qint64 lowest = std::numeric_limits<qint64>::min();
  const struct {
    const char* typed;
    qint64 count;
  } cases[] = {
      {"7", 7},
      {" 7", 7},
      {"99.9", 99},
      {"2500.9", 2500},
      {"-99.9", -99},
      {"-0", 0},
      {"-0.5", 0},
      {"", 0},
      {"abc", 0},
      {"nan", 0},
      {"1e3", 1000},
      {"9223372036854774784", 9223372036854774784LL},  // the largest double below 2^63
      {"9223372036854775807", lowest},                 // reads as 2^63: out of range
      {"-9223372036854775808", lowest},                // -2^63 itself
      {"-9223372036854777856", lowest},                // the next double below -2^63
      {"1e30", lowest},
      {"-1e30", lowest},
      {"1e400", lowest},
      {"-1e400", lowest},
  };
  for (const auto& c : cases) QTest::newRow(c.typed) << QByteArray(c.typed) << c.count;
}

void TestNumberForms::truncatesTypedNumbers() {
  QFETCH(QByteArray, typed);
  QFETCH(qint64, count);
  QCOMPARE(velmora::ReadCount(typed.toStdString()), count);
}

// NaN of either sign, the infinities and any double of magnitude 2^63 or more all map to the
// lowest qint64. Other values truncate toward zero, so -2.9 gives -2 and -0.0 gives 0.
void TestNumberForms::truncatesDoubles_data() {
  QTest::addColumn<double>("value");
  QTest::addColumn<qint64>("count");
  const qint64 lowest = std::numeric_limits<qint64>::min();
  const double inf = std::numeric_limits<double>::infinity();
  QTest::newRow("nan") << std::nan("") << lowest;
  QTest::newRow("negative nan") << -std::nan("") << lowest;
  QTest::newRow("inf - inf") << (inf - inf) << lowest;
  QTest::newRow("infinity") << inf << lowest;
  QTest::newRow("negative infinity") << -inf << lowest;
  QTest::newRow("negative zero") << -0.0 << qint64{0};
  QTest::newRow("-2.9") << -2.9 << qint64{-2};
  QTest::newRow("largest double") << std::numeric_limits<double>::max() << lowest;
  QTest::newRow("2^63") << std::ldexp(1.0, 63) << lowest;
  QTest::newRow("-2^63") << -std::ldexp(1.0, 63) << lowest;
}

void TestNumberForms::truncatesDoubles() {
  QFETCH(double, value);
  QFETCH(qint64, count);
  QCOMPARE(velmora::TruncateToInt64(value), count);
}

// Str writes a plain decimal with a minus for negatives and no grouping, even for the lowest
// int64, whose magnitude does not fit in a positive int64.
void TestNumberForms::textFunctions() {
  QCOMPARE(velmora::Str(0), std::string("0"));
  QCOMPARE(velmora::Str(2500), std::string("2500"));
  QCOMPARE(velmora::Str(-42), std::string("-42"));
  QCOMPARE(velmora::Str(std::numeric_limits<std::int64_t>::min()), std::string("-9223372036854775808"));

  const std::string mixed = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";  // a, é, €, 😀
  // Right counts UTF-8 characters, not bytes: the last 2 of the four characters take 3 + 4 = 7
  // bytes.
  QCOMPARE(std::string(velmora::Right(mixed, 2)), std::string("\xE2\x82\xAC\xF0\x9F\x98\x80"));
  // A count beyond the number of characters returns the whole text; zero and negative counts
  // return an empty text.
  QCOMPARE(std::string(velmora::Right(mixed, 9)), mixed);
  QCOMPARE(std::string(velmora::Right(mixed, 0)), std::string());
  QCOMPARE(std::string(velmora::Right(mixed, -3)), std::string());
  QCOMPARE(std::string(velmora::Right("abcdef", 4)), std::string("cdef"));

  // EndOfLine is CR LF, the same line end that separates the lines of the reference tables.
  QCOMPARE(std::string(velmora::EndOfLine()), std::string("\r\n"));
}

// RightAligned pads with spaces on the left up to the width. A number wider than the width keeps
// only its last digits, so 12345 in 4 gives "2345", and width 0 gives an empty text.
void TestNumberForms::rightAlignsCounts_data() {
  QTest::addColumn<qint64>("value");
  QTest::addColumn<qint64>("width");
  QTest::addColumn<QByteArray>("aligned");
  QTest::newRow("7 in 4") << qint64{7} << qint64{4} << QByteArray("   7");
  QTest::newRow("100 in 4") << qint64{100} << qint64{4} << QByteArray(" 100");
  QTest::newRow("2500 in 4") << qint64{2500} << qint64{4} << QByteArray("2500");
  QTest::newRow("1 in 3") << qint64{1} << qint64{3} << QByteArray("  1");
  QTest::newRow("100 in 3") << qint64{100} << qint64{3} << QByteArray("100");
  QTest::newRow("too wide keeps the last digits") << qint64{12345} << qint64{4} << QByteArray("2345");
  QTest::newRow("width 0") << qint64{5} << qint64{0} << QByteArray("");
}

void TestNumberForms::rightAlignsCounts() {
  QFETCH(qint64, value);
  QFETCH(qint64, width);
  QFETCH(QByteArray, aligned);
  QCOMPARE(QByteArray::fromStdString(velmora::RightAligned(value, width)), aligned);
}

QTEST_APPLESS_MAIN(TestNumberForms)
#include "test_number_forms.moc"
