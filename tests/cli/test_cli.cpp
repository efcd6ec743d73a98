/*
 * Runs the command-line program as a child process through runCli and checks its exit code,
 * standard output and standard error byte for byte. The report command's layout is pinned by a
 * fixed expected body, a loose check on the first line and a check for exactly one closing notice
 * line. Other slots use QtTest's data rows to drive typed option values, usage errors, help and
 * version text, repeated options and failed writes. Exit code 0 means success. Exit code 2 means a
 * usage error, with empty standard output and a message prefixed by the program name. Exit code 1
 * means standard output could not be written.
 */
#include <QtTest>

#include <QTemporaryDir>

#include <cerrno>
#include <system_error>

#include "tests/support/cli_run.h"

// velmora-cli report run as a subprocess.

namespace {

using Run = CliRun;

// Lines 2 to the last of the report for 7 variables and 120 subjects, LF ends.
QByteArray reportBodyFor7By120() {
  // Holds everything between the first line and the closing notice line; for 7 variables the table
  // has 5 eigenvalue rows, so the row count is not the variable count.
  return "Number of variables:    7\n"
         "Number of subjects:   120\n"
         "\n"
         "\n"
         "++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++\n"
         "Eigenvalue #     Random Eigenvalue     Standard Error\n"
         "++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++\n"
         "      1               1.3540               .0080\n"
         "      2               1.1965               .0054\n"
         "      3               1.0836               .0043\n"
         "      4               0.9728               .0044\n"
         "      5               0.8605               .0051\n"
         "++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++\n"
         "\n";
}

// Returns the bytes after the first lineEnd, or an empty array when there is none; for example
// "a\nb\n" with "\n" gives "b\n". Taking lineEnd as a parameter lets the CRLF test skip a two-byte
// end.
QByteArray afterFirstLine(const QByteArray& text, const QByteArray& lineEnd) {
  const qsizetype end = text.indexOf(lineEnd);
  return end < 0 ? QByteArray() : text.mid(end + lineEnd.size());
}

}  // namespace

// Each slot ending in _data fills the rows that QtTest runs its namesake with, once per row;
// QTEST_APPLESS_MAIN runs them without an application object.
class TestCli : public QObject {
  Q_OBJECT

 private slots:
  void writesTheReportWithLfLineEnds();
  void writesCrLfBytesOnRequest();
  void takesArgumentsAsTypedTexts_data();
  void takesArgumentsAsTypedTexts();
  void rejectsUsageErrors_data();
  void rejectsUsageErrors();
  void answersHelpAndVersion();
  void refusesARepeatedOption_data();
  void refusesARepeatedOption();
  void namesAFailedStandardOutput_data();
  void namesAFailedStandardOutput();
};

// The first line is only required to hold a run of three spaces and not start with a space, so its
// wording can change; the body after it must match exactly, then one LF-ended notice line must
// close the output.
void TestCli::writesTheReportWithLfLineEnds() {
  const Run run = runCli({"report", "--variables", "7", "--subjects", "120"});
  QCOMPARE(run.exitCode, 0);
  QCOMPARE(run.err, QByteArray());
  QVERIFY(!run.out.contains('\r'));
  const QByteArray firstLine = run.out.left(run.out.indexOf('\n'));
  QVERIFY2(firstLine.contains("   ") && !firstLine.startsWith(' '), firstLine.constData());
  const QByteArray body = afterFirstLine(run.out, "\n");
  QVERIFY(body.startsWith(reportBodyFor7By120()));
  const QByteArray notice = body.mid(reportBodyFor7By120().size());
  QVERIFY(notice.startsWith("Velmora Analysis "));
  QVERIFY(notice.endsWith('\n'));
  QCOMPARE(notice.count('\n'), 1);
}

// The CRLF run also swaps the order of the options and uses the = form, so the final comparison
// shows that neither changes the report.
void TestCli::writesCrLfBytesOnRequest() {
  const Run lf = runCli({"report", "--variables", "100", "--subjects", "2500"});
  const Run crlf = runCli({"report", "--subjects=2500", "--variables=100", "--crlf"});
  QCOMPARE(crlf.exitCode, 0);
  QCOMPARE(crlf.err, QByteArray());
  // Equal counts of CRLF and of LF mean every line ends in CRLF and no bare LF slipped through.
  QCOMPARE(crlf.out.count("\r\n"), 111);
  QCOMPARE(crlf.out.count('\n'), 111);
  QVERIFY(crlf.out.endsWith("\r\n"));
  // After the first line, turning CRLF back into LF must give exactly the LF run's bytes, so
  // --crlf changes nothing but line ends.
  QByteArray converted = afterFirstLine(crlf.out, "\r\n");
  converted.replace("\r\n", "\n");
  QCOMPARE(converted, afterFirstLine(lf.out, "\n"));
  QVERIFY(crlf.out.contains("Number of variables:  100\r\nNumber of subjects:  2500\r\n"));
  QVERIFY(crlf.out.contains("    100               0.6506               .0009\r\n"));
}

// The rows show that a fractional count is truncated (2500.9 is accepted as 2500, yet 99.9 is
// still below 100 and refused), that leading spaces are accepted, and that when both values are
// bad the subjects message comes first.
void TestCli::takesArgumentsAsTypedTexts_data() {
  QTest::addColumn<QString>("variables");
  QTest::addColumn<QString>("subjects");
  QTest::addColumn<int>("exitCode");
  QTest::addColumn<QByteArray>("err");
  QTest::addColumn<QByteArray>("subjectsLine");
  const QByteArray subjectsMessage = "Number of subjects must be 100-2,500\n";
  const QByteArray variablesMessage = "Number of variables must be 5-100.\n";
  QTest::newRow("2500.9 subjects") << "7"
                                   << "2500.9" << 0 << QByteArray()
                                   << QByteArray("Number of subjects:  2500\n");
  QTest::newRow("space before") << " 7"
                                << " 120" << 0 << QByteArray() << QByteArray("Number of subjects:   120\n");
  QTest::newRow("99.9 subjects") << "7"
                                 << "99.9" << 2 << subjectsMessage << QByteArray();
  QTest::newRow("variables 101") << "101"
                                 << "120" << 2 << variablesMessage << QByteArray();
  QTest::newRow("negative variables") << "-5"
                                      << "120" << 2 << variablesMessage << QByteArray();
  QTest::newRow("both rejected") << "abc"
                                 << "" << 2 << subjectsMessage + variablesMessage << QByteArray();
}

void TestCli::takesArgumentsAsTypedTexts() {
  QFETCH(QString, variables);
  QFETCH(QString, subjects);
  QFETCH(int, exitCode);
  QFETCH(QByteArray, err);
  QFETCH(QByteArray, subjectsLine);
  // Each value is passed as its own argument with no shell, so leading spaces reach the program
  // unchanged.
  const Run run = runCli({"report", "--variables", variables, "--subjects", subjects});
  QCOMPARE(run.exitCode, exitCode);
  QCOMPARE(run.err, err);
  // A refused value must leave standard output empty, so a script never reads a partial report.
  if (exitCode == 0) {
    QVERIFY(run.out.contains(subjectsLine));
  } else {
    QCOMPARE(run.out, QByteArray());
  }
}

// Each row must fail as a usage error: no command, unknown names, a value missing at the end, a
// required option left out, positional arguments and a value given to a flag.
void TestCli::rejectsUsageErrors_data() {
  QTest::addColumn<QStringList>("arguments");
  QTest::newRow("no command") << QStringList{};
  QTest::newRow("unknown command") << QStringList{"tabulate"};
  QTest::newRow("unknown option") << QStringList{"report", "--variables", "7", "--subjects",
                                                 "120",    "--lines",     "3"};
  QTest::newRow("missing value") << QStringList{"report", "--subjects", "120", "--variables"};
  QTest::newRow("missing option") << QStringList{"report", "--variables", "7"};
  QTest::newRow("stray argument") << QStringList{"report", "7", "120"};
  QTest::newRow("flag with a value") << QStringList{"report",     "--variables", "7",
                                                    "--subjects", "120",         "--crlf=yes"};
}

// Only the program-name prefix is checked, so each error's wording can change.
void TestCli::rejectsUsageErrors() {
  QFETCH(QStringList, arguments);
  const Run run = runCli(arguments);
  QCOMPARE(run.exitCode, 2);
  QCOMPARE(run.out, QByteArray());
  QVERIFY(run.err.startsWith("velmora-cli: "));
}

void TestCli::answersHelpAndVersion() {
  const Run help = runCli({"--help"});
  QCOMPARE(help.exitCode, 0);
  QVERIFY(help.out.contains("report"));
  const Run reportHelp = runCli({"report", "--help"});
  QCOMPARE(reportHelp.exitCode, 0);
  QVERIFY(reportHelp.out.contains("--variables") && reportHelp.out.contains("--crlf"));
  // --data names every format it reads.
  const Run compareHelp = runCli({"compare", "--help"});
  QCOMPARE(compareHelp.exitCode, 0);
  // Each item is looked for as a plain substring, including the sheet option's NAME|N placeholder.
  for (const char* format : {".csv", ".tsv", ".csv.gz", ".xlsx", ".xlsm", ".ods", ".sav", ".zsav", ".por",
                             ".dta", ".sas7bdat", ".xpt", "--sheet NAME|N"}) {
    QVERIFY2(compareHelp.out.contains(format), format);
  }
  const Run version = runCli({"--version"});
  QCOMPARE(version.exitCode, 0);
  QCOMPARE(version.out, QByteArray("velmora-cli 2.0.0\n"));
}

// Rows show that a repeat is refused whether the option is optional or required, in the = or space
// form, with equal values, and for every command; the message quotes both values in the order
// given.
void TestCli::refusesARepeatedOption_data() {
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<QByteArray>("message");
  const QStringList simulate{"simulate", "--variables", "5", "--subjects", "100", "--replications", "20"};
  QTest::newRow("seed twice") << simulate + QStringList{"--seed", "1", "--seed", "2"}
                              << QByteArray("option '--seed' is given twice ('1' and '2'): give it once");
  QTest::newRow("the same value twice") << simulate + QStringList{"--seed=7", "--seed", "7"}
                                        << QByteArray("option '--seed' is given twice ('7' and '7')");
  QTest::newRow("required option twice") << simulate + QStringList{"--variables", "6"}
                                         << QByteArray("option '--variables' is given twice ('5' and '6')");
  QTest::newRow("data twice") << QStringList{"compare", "--data", "a.csv", "--data", "b.csv"}
                              << QByteArray("option '--data' is given twice ('a.csv' and 'b.csv')");
  QTest::newRow("report subjects twice")
      << QStringList{"report", "--variables", "7", "--subjects", "120", "--subjects=130"}
      << QByteArray("option '--subjects' is given twice ('120' and '130')");
}

void TestCli::refusesARepeatedOption() {
  QFETCH(QStringList, arguments);
  QFETCH(QByteArray, message);
  const Run run = runCli(arguments);
  QCOMPARE(run.exitCode, 2);
  QCOMPARE(run.out, QByteArray());
  // startsWith lets most rows leave off the trailing advice that only the first row checks.
  QVERIFY2(run.err.startsWith("velmora-cli: " + message), run.err.constData());
}

// Each row's redirection applies to the program's standard output: /dev/full makes every write
// fail with ENOSPC, and >&- starts the program with that descriptor closed.
void TestCli::namesAFailedStandardOutput_data() {
  QTest::addColumn<QString>("redirection");  // of the shell that starts the program
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<QByteArray>("reason");
  // The expected reason is the C++ library's own text for ENOSPC, so the test does not hard-code
  // the platform's wording.
  const QByteArray full =
      QByteArray::fromStdString(std::error_code(ENOSPC, std::generic_category()).message());
  const QStringList report{"report", "--variables", "7", "--subjects", "120"};
  const QStringList simulate{"simulate", "--variables", "5", "--subjects", "100", "--replications", "20"};
  QTest::newRow("version to a full disk") << ">/dev/full" << QStringList{"--version"} << full;
  QTest::newRow("help to a full disk") << ">/dev/full" << QStringList{"--help"} << full;
  QTest::newRow("command help to a full disk") << ">/dev/full" << QStringList{"compare", "--help"} << full;
  QTest::newRow("report to a full disk") << ">/dev/full" << report << full;
  QTest::newRow("simulation to a full disk") << ">/dev/full" << simulate << full;
  QTest::newRow("version to a closed output")
      << ">&-" << QStringList{"--version"} << QByteArray("it is closed");
  QTest::newRow("report to a closed output") << ">&-" << report << QByteArray("it is closed");
}

void TestCli::namesAFailedStandardOutput() {
#if defined(Q_OS_LINUX)
  QFETCH(QString, redirection);
  QFETCH(QStringList, arguments);
  QFETCH(QByteArray, reason);
  QProcess shell;
  // sh binds $0 to the program path and $@ to the arguments; exec replaces the shell after
  // applying the redirection, so the exit code and standard error are the program's own.
  shell.start("sh", QStringList{"-c", "exec \"$0\" \"$@\" " + redirection, VELMORA_CLI_PATH} + arguments);
  QVERIFY(shell.waitForFinished(30000));
  QCOMPARE(shell.exitStatus(), QProcess::NormalExit);
  // Exit code 1, not 2, keeps an output failure apart from a usage error; standard error must hold
  // exactly one line naming the reason.
  QCOMPARE(shell.exitCode(), 1);
  QCOMPARE(shell.readAllStandardError(), "velmora-cli: cannot write to standard output: " + reason + "\n");
#else
  QSKIP("/dev/full and the shell's redirections are Linux's");
#endif
}

QTEST_APPLESS_MAIN(TestCli)
#include "test_cli.moc"
