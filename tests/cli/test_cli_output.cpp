/*
 * Tests velmora-cli's output layer: the report number and text helpers, the text, JSON, CSV and
 * SVG report forms, the progress and duration wording, and OutputFile. OutputFile checks a target
 * path when it is constructed, and Replace later puts new content in the target's place. Each
 * data-driven test has a _data function that lists rows and a body that fetches one row and
 * compares exact bytes. File tests work in a fresh QTemporaryDir and end by asserting that
 * strayFiles finds nothing unexpected, because Replace writes a temporary file in the target's
 * folder. The signal test forks a child that halts inside Replace through the
 * OutputFile::whileWriting hook.
 */
#include <QtTest>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <sstream>
#include <vector>

#if defined(Q_OS_UNIX)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#endif

#include "cli/commands/analysis_command.h"
#include "cli/io/output_file.h"
#include "cli/io/progress_meter.h"
#include "report/parallel_report.h"
#include "report/reference_wording.h"
#include "report/scree_plot.h"
#include "report/text_format.h"

// How velmora-cli writes numbers, names and files: every output form and
// every output file.

namespace {

namespace fs = std::filesystem;
using velmora::cli::CliError;
using velmora::cli::OutputFile;

// Returns a marker instead of an empty array when the file cannot be opened. A missing file
// therefore never passes for one that was emptied on purpose, which replacesTheFileWhole relies on
// after Replace("").
QByteArray readAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// QVERIFY returns only from this helper, but the failure is still recorded for the running test.
void writeAll(const QString& path, const QByteArray& content) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(content);
}

// The names in a folder other than the ones given: temporary files left behind.
QStringList strayFiles(const QString& folder, const QStringList& expected) {
  // Hidden and system entries are listed too, so a temporary name that starts with a dot is still
  // caught. Folders are never listed, so a test never has to name one as expected.
  QStringList found = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
  // removeAll drops every copy of an expected name and ignores absent ones, so one expected list
  // can serve rows whose files differ.
  for (const QString& name : expected) found.removeAll(name);
  return found;
}

#if defined(Q_OS_UNIX)
// The pipe on which a child process says that its write has begun.
int readyPipe = -1;
#endif

// A comparison of three positions with the given actual eigenvalues.
velmora::analysis::StudyResult comparison(std::vector<double> actual, std::string source) {
  // The retained counts are set here, not computed: 1 by each criterion, whatever actual holds.
  // The kind keeps its default, which the CSV line checked in reportFormsHoldExtremeValues names
  // components. Every caller passes three actual values to match the three random ones.
  velmora::analysis::StudyResult report;
  report.comparison = true;
  report.size = {3, 100};
  report.settings.replications = 100;
  report.actualSource = std::move(source);
  velmora::analysis::KindResult& result = report.kinds.emplace_back();
  result.actual = std::move(actual);
  result.randomMean = {1.2, 1.0, 0.8};
  result.randomMeanError = {0.01, 0.01, 0.01};
  // simulated repeats the random mean and its error, so the numbers agree whichever of the two
  // fields a writer reads.
  result.simulated.mean = result.randomMean;
  result.simulated.standardError = result.randomMeanError;
  result.simulated.percentile = {1.3, 1.1, 0.9};
  result.retainedByMean = 1;
  result.retainedByPercentile = 1;
  return report;
}

}  // namespace

// QtTest runs the private slots in declaration order. A slot ending in _data supplies the rows for
// the slot of the same name without that suffix.
class TestCliOutput : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void fixedText_data();
  void fixedText();
  void shortestTextReadsBack();
  void repairsText_data();
  void repairsText();
  void reportFormsHoldExtremeValues();
  void refusesOutputFiles_data();
  void refusesOutputFiles();
  void replacesTheFileWhole();
  void failedWriteKeepsTheOldFile();
  void takesNamesAsLongAsTheFolderTakes_data();
  void takesNamesAsLongAsTheFolderTakes();
  void writesThroughSymbolicLinks_data();
  void writesThroughSymbolicLinks();
  void signalDuringTheWriteLeavesNoTemporaryFile_data();
  void signalDuringTheWriteLeavesNoTemporaryFile();
  void announcesALongRun_data();
  void announcesALongRun();
  void progressLineNamesWhatItCounts_data();
  void progressLineNamesWhatItCounts();
  void writesDurationsAtAGlance_data();
  void writesDurationsAtAGlance();
  void failedRenameKeepsWhatIsThere_data();
  void failedRenameKeepsWhatIsThere();
  void methodsCountRetained_data();
  void methodsCountRetained();
};

// Runs once before every other slot. The forked child in signalDuringTheWriteLeavesNoTemporaryFile
// therefore inherits the default dispositions set here.
void TestCliOutput::initTestCase() {
#if defined(Q_OS_UNIX)
  // As a terminal starts a program, whatever signals the test runner ignores:
  // the handlers of an output file are installed once, by its first use, and
  // leave an ignored signal ignored.
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal, SIG_DFL);
#endif
}

// These rows fix the switch from fixed to exponent notation at 1e15. The largest row below it,
// 999999999999999.9, is stored as 999999999999999.875 and prints that exact binary value to four
// places. 1e15 itself prints as 1.0000e+15, with the same count of decimals after the point.
void TestCliOutput::fixedText_data() {
  QTest::addColumn<double>("value");
  QTest::addColumn<int>("decimals");
  QTest::addColumn<QByteArray>("text");
  const double inf = std::numeric_limits<double>::infinity();
  QTest::newRow("ordinary") << 1.354024 << 4 << QByteArray("1.3540");
  // A negative value that rounds to zero, and negative zero itself, print without a minus sign.
  // Only a nonzero rounded result keeps the sign.
  QTest::newRow("negative rounding to zero") << -0.00004 << 4 << QByteArray("0.0000");
  QTest::newRow("negative zero") << -0.0 << 2 << QByteArray("0.00");
  QTest::newRow("negative") << -2.5 << 2 << QByteArray("-2.50");
  QTest::newRow("last fixed") << 999999999999999.9 << 4 << QByteArray("999999999999999.8750");
  QTest::newRow("1e15") << 1e15 << 4 << QByteArray("1.0000e+15");
  QTest::newRow("1e59, past the old buffer") << 1e59 << 4 << QByteArray("1.0000e+59");
  QTest::newRow("negative large") << -3.25e200 << 2 << QByteArray("-3.25e+200");
  // decimals also counts the digits after the point in exponent form: 17 here give "1." followed
  // by 17 digits.
  QTest::newRow("largest double") << std::numeric_limits<double>::max() << 17
                                  << QByteArray("1.79769313486231571e+308");
  // The smallest subnormal rounds to zero in fixed form; it does not switch to exponent notation
  // as large values do.
  QTest::newRow("smallest subnormal")
      << std::numeric_limits<double>::denorm_min() << 4 << QByteArray("0.0000");
  // Infinity and NaN print as fixed words, and infinity keeps its sign.
  QTest::newRow("infinity") << -inf << 4 << QByteArray("-inf");
  QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << 4 << QByteArray("nan");
}

void TestCliOutput::fixedText() {
  QFETCH(double, value);
  QFETCH(int, decimals);
  QFETCH(QByteArray, text);
  QCOMPARE(QByteArray::fromStdString(velmora::report::FixedText(value, decimals)), text);
}

// Each value must read back through std::from_chars as the identical double; the set includes a
// subnormal, the largest double and a repeating fraction. The last check adds that the text is
// also the shortest, "0.1".
void TestCliOutput::shortestTextReadsBack() {
  for (const double value : {0.1, 1e300, -2.5e-310, std::numeric_limits<double>::max(), 1.0 / 3.0}) {
    const std::string text = velmora::report::ShortestText(value);
    double back = 0.0;
    QVERIFY(std::from_chars(text.data(), text.data() + text.size(), back).ec == std::errc());
    QCOMPARE(back, value);
  }
  QCOMPARE(velmora::report::ShortestText(0.1), std::string("0.1"));
}

// valid keeps control characters and replaces only byte sequences that are not UTF-8. printable
// also turns each control character into one replacement. Each rejected byte of a bad sequence
// gets its own replacement: the overlong row gives two, the surrogate three, the value above
// U+10FFFF four, and the cut-off sequence two.
void TestCliOutput::repairsText_data() {
  QTest::addColumn<QByteArray>("given");
  QTest::addColumn<QByteArray>("valid");
  QTest::addColumn<QByteArray>("printable");
  const QByteArray r = "\xEF\xBF\xBD";  // U+FFFD
  QTest::newRow("ASCII and accents") << QByteArray("Sch\xC3\xBCler \xE2\x82\xAC")
                                     << QByteArray("Sch\xC3\xBCler \xE2\x82\xAC")
                                     << QByteArray("Sch\xC3\xBCler \xE2\x82\xAC");
  QTest::newRow("four-byte sequence")
      << QByteArray("\xF0\x9F\x98\x80") << QByteArray("\xF0\x9F\x98\x80") << QByteArray("\xF0\x9F\x98\x80");
  QTest::newRow("Latin-1 byte") << QByteArray("M\xFCller") << "M" + r + "ller"
                                << "M" + r + "ller";
  QTest::newRow("overlong slash") << QByteArray("\xC0\xAF") << r + r << r + r;
  QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << r + r + r << r + r + r;
  QTest::newRow("above U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << r + r + r + r << r + r + r + r;
  QTest::newRow("cut off at the end") << QByteArray("a\xE2\x82") << "a" + r + r << "a" + r + r;
  // Line break and tab count as control characters in the printable form, so text passed through
  // it cannot start a line of its own.
  QTest::newRow("line break and tab")
      << QByteArray("a\nb\tc") << QByteArray("a\nb\tc") << "a" + r + "b" + r + "c";
  // The explicit length 6 keeps the embedded NUL. NUL, DEL and the two-byte C1 character each
  // become exactly one replacement, so the C1 character is replaced as a whole, not byte by byte.
  QTest::newRow("NUL, DEL and C1") << QByteArray("a\0b\x7F\xC2\x85", 6) << QByteArray("a\0b\x7F\xC2\x85", 6)
                                   << "a" + r + "b" + r + r;
}

void TestCliOutput::repairsText() {
  QFETCH(QByteArray, given);
  QFETCH(QByteArray, valid);
  QFETCH(QByteArray, printable);
  // The string_view gets an explicit size, so the NUL row is passed whole instead of stopping at
  // its first zero byte.
  const std::string_view text(given.constData(), static_cast<std::size_t>(given.size()));
  QCOMPARE(QByteArray::fromStdString(velmora::report::ValidUtf8(text)), valid);
  QCOMPARE(QByteArray::fromStdString(velmora::report::PrintableText(text)), printable);
}

void TestCliOutput::reportFormsHoldExtremeValues() {
  // Values past fixed notation's reach and a path that is not UTF-8: every
  // form stays well-formed, the JSON keeps every digit.
  const std::vector<double> actual = {1e59, 2.5e-310, -0.00001};
  // The source text holds a byte that is not UTF-8 and a line break. The text form must replace
  // both, the JSON form only the byte.
  const auto report = comparison(actual, "the raw scores in 'M\xFC\nller.csv'");
  std::ostringstream text;
  velmora::report::WriteText(report, text);
  // The value too large for fixed notation still shows as its own table cell, with spaces on both
  // sides.
  QVERIFY2(text.str().find("  1.0000e+59  ") != std::string::npos, text.str().c_str());
  QVERIFY(text.str().find("M\xEF\xBF\xBD\xEF\xBF\xBDller.csv") != std::string::npos);
  // Apart from line breaks, no byte below 0x20 may appear anywhere in the text report.
  for (const char c : text.str()) QVERIFY(c == '\n' || static_cast<unsigned char>(c) >= 0x20);

  std::ostringstream json;
  velmora::report::WriteJson(report, json);
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(json.str()), &error);
  QCOMPARE(error.error, QJsonParseError::NoError);
  const QJsonArray positions = document.object()["results"].toArray()[0].toObject()["positions"].toArray();
  // JSON must carry each value exactly, so even the subnormal 2.5e-310 compares equal after
  // parsing.
  for (int p = 0; p < 3; ++p) QCOMPARE(positions[p].toObject()["actual"].toDouble(), actual[std::size_t(p)]);
  QCOMPARE(document.object()["actualSource"].toString(),
           QString::fromUtf8("the raw scores in 'M\xEF\xBF\xBD\nller.csv'"));

  std::ostringstream csv;
  velmora::report::WriteCsv(report, csv);
  // The CSV carries shortest round-trip text, 1e+59, next to the mean 1.2 and error 0.01 set by
  // comparison.
  QVERIFY2(csv.str().find(",components,1,1e+59,1.2,0.01,simulation,") != std::string::npos,
           csv.str().c_str());

  // A title with a control character and XML special characters must still give a document that
  // QXmlStreamReader reads to its end without error.
  const std::string svg = velmora::report::ScreePlotSvg(
      "Plot \x01<&>",
      {{"Components", {{"Actual", actual}, {"Random", {1.2, 1.0, 0.8}}}, {{"mean rule", 1, 1}}, {}}});
  QXmlStreamReader xml(QByteArray::fromStdString(svg));
  while (!xml.atEnd()) xml.readNext();
  QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
  // Extreme but finite inputs must put no nan or inf text in the plot. The 1e59 label uses two
  // decimals in exponent form.
  QVERIFY(svg.find("nan") == std::string::npos && svg.find("inf") == std::string::npos);
  QVERIFY(svg.find(">1.00e+59</text>") != std::string::npos);
  // A NaN among the plotted values is refused with std::domain_error.
  QVERIFY_THROWS_EXCEPTION(std::domain_error,
                           velmora::report::ScreePlotSvg("t", {{"p", {{"a", {1.0, std::nan("")}}}, {}, {}}}));
}

void TestCliOutput::refusesOutputFiles_data() {
  QTest::addColumn<QString>("target");  // in the scratch folder, which holds input.csv and a folder "sub"
  QTest::addColumn<QByteArray>("reason");
  // '%' in a reason marks where the body puts the scratch folder's path, which QTemporaryDir picks
  // anew for each row.
  QTest::newRow("missing folder") << "no/such/out.svg" << QByteArray("the folder '%/no/such' does not exist");
  QTest::newRow("folder") << "sub" << QByteArray("it is a folder");
  QTest::newRow("file as folder") << "input.csv/out.svg" << QByteArray("'%/input.csv' is not a folder");
  QTest::newRow("the input") << "input.csv" << QByteArray("it is the input file '%/input.csv'");
  // Reaching the input through '..', a hard link or a symbolic link must still be refused. The
  // check therefore compares the files themselves, not the text of the paths.
  QTest::newRow("the input by another path") << "sub/../input.csv" << QByteArray("it is the input file");
  QTest::newRow("a hard link to the input") << "hard.csv" << QByteArray("it is the input file");
  QTest::newRow("a symbolic link to the input") << "soft.csv" << QByteArray("it is the input file");
  QTest::newRow("read-only file") << "locked.txt" << QByteArray("it is read-only");
#if defined(Q_OS_LINUX)
  QTest::newRow("device") << "/dev/null" << QByteArray("it is not a regular file");
  // No one, root included, creates files in /sys.
  QTest::newRow("folder without new files")
      << "/sys/out.svg" << QByteArray("cannot create a file in the folder '/sys': Permission denied");
#endif
}

void TestCliOutput::refusesOutputFiles() {
  QFETCH(QString, target);
  QFETCH(QByteArray, reason);
  // Each row gets a fresh folder, so files made for one row cannot affect the next.
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QString input = dir.filePath("input.csv");
  writeAll(input, "a,b\n1,2\n");
  writeAll(dir.filePath("locked.txt"), "old");
  QVERIFY(QFile::setPermissions(dir.filePath("locked.txt"), QFile::ReadOwner));
  QVERIFY(QDir(dir.path()).mkdir("sub"));
  std::error_code ignored;
  fs::create_hard_link(input.toStdString(), dir.filePath("hard.csv").toStdString(), ignored);
  QVERIFY(QFile::link(input, dir.filePath("soft.csv")));
  // Only the Linux rows give absolute targets, /dev/null and /sys.
  const QString path = target.startsWith('/') ? target : dir.filePath(target);
  const std::vector<fs::path> inputs = {input.toStdString()};
  // Construction alone must throw, before any Replace. The checks after it confirm that nothing
  // was written or created.
  try {
    OutputFile file(path.toStdString(), inputs);
    QFAIL("accepted");
  } catch (const CliError& error) {
    // replace edits the fetched copy in place, putting the scratch path where '%' stands. contains
    // lets the message carry more words around the reason.
    QVERIFY2(QByteArray(error.what()).contains(reason.replace("%", dir.path().toUtf8())), error.what());
  }
  QCOMPARE(readAll(input), QByteArray("a,b\n1,2\n"));
  QCOMPARE(readAll(dir.filePath("locked.txt")), QByteArray("old"));
  // Every file the setup made is expected here, so anything else would be a file the refused
  // constructor left behind.
  QCOMPARE(strayFiles(dir.path(), {"input.csv", "locked.txt", "hard.csv", "soft.csv"}), QStringList());
}

void TestCliOutput::replacesTheFileWhole() {
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QString path = dir.filePath("report.txt");
  // Replace returns an empty string on success and the system's error text otherwise, as
  // failedWriteKeepsTheOldFile shows.
  const OutputFile fresh(path.toStdString(), {});
  QCOMPARE(QByteArray::fromStdString(fresh.Replace("first")), QByteArray());
  QCOMPARE(readAll(path), QByteArray("first"));

  // An existing file keeps its permissions; a link to it stays a link.
  QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
  // The link gets its own OutputFile, so the write has to follow the link to report.txt.
  QVERIFY(QFile::link(path, dir.filePath("link.txt")));
  const OutputFile throughLink(dir.filePath("link.txt").toStdString(), {});
  QCOMPARE(QByteArray::fromStdString(throughLink.Replace("second, longer")), QByteArray());
  QCOMPARE(readAll(path), QByteArray("second, longer"));
  QVERIFY(QFileInfo(dir.filePath("link.txt")).isSymLink());
  // The permissions set before the second Replace survive it: owner read and write plus group
  // read.
  QCOMPARE(fs::status(path.toStdString()).permissions(),
           fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // The first object is used again after another one wrote the file, so an OutputFile can replace
  // its target more than once. Empty content leaves a zero-byte file, not a missing one.
  QCOMPARE(QByteArray::fromStdString(fresh.Replace("")), QByteArray());
  QCOMPARE(readAll(path), QByteArray());
  QCOMPARE(strayFiles(dir.path(), {"report.txt", "link.txt"}), QStringList());
}

void TestCliOutput::failedWriteKeepsTheOldFile() {
#if defined(Q_OS_UNIX)
  // A file size limit makes the write fail as a full disk would, after the
  // file was checked and created.
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QString path = dir.filePath("plot.svg");
  writeAll(path, "old plot");
  // The object is made while the limit is still normal, so only the write itself meets the limit.
  const OutputFile file(path.toStdString(), {});
  // Without this, SIGXFSZ would end the process when the limit is passed. With the signal ignored,
  // the write fails with EFBIG instead.
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit previous{};
  getrlimit(RLIMIT_FSIZE, &previous);
  rlimit small = previous;
  // The limit is 4096 bytes against 100000 to write, so the content cannot fit.
  small.rlim_cur = 4096;
  QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
  const std::string problem = file.Replace(std::string(100000, 'x'));
  // The limit and the handler are restored before any check, because a failing QCOMPARE returns at
  // once and would leave the rest of the run under the limit.
  setrlimit(RLIMIT_FSIZE, &previous);
  std::signal(SIGXFSZ, previousHandler);
  QCOMPARE(QByteArray::fromStdString(problem), QByteArray(std::strerror(EFBIG)));
  QCOMPARE(readAll(path), QByteArray("old plot"));
  QCOMPARE(strayFiles(dir.path(), {"plot.svg"}), QStringList());
#else
  QSKIP("the file size limit is a POSIX facility");
#endif
}

void TestCliOutput::takesNamesAsLongAsTheFolderTakes_data() {
  QTest::addColumn<int>("length");
  // All the names are ASCII, so each length counts bytes as well as characters.
  for (const int length : {1, 233, 234, 250, 255}) QTest::addRow("%d characters", length) << length;
}

// 255 bytes is the longest name of ext4, tmpfs, APFS and NTFS alike.
void TestCliOutput::takesNamesAsLongAsTheFolderTakes() {
  QFETCH(int, length);
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QString name(length, 'r');
  const QString path = dir.filePath(name);
  // The temporary file sits in the same folder, yet the 255-character row must succeed, so the
  // temporary name cannot be the target's name with text added.
  try {
    const OutputFile file(path.toStdString(), {});
    QCOMPARE(QByteArray::fromStdString(file.Replace("report")), QByteArray());
  } catch (const CliError& error) {
    QFAIL(error.what());
  }
  QCOMPARE(readAll(path), QByteArray("report"));
  QCOMPARE(strayFiles(dir.path(), {name}), QStringList());
}

void TestCliOutput::writesThroughSymbolicLinks_data() {
  QTest::addColumn<QStringList>("links");  // "name>target" pairs, made in order; the output is the first name
  QTest::addColumn<QString>("file");       // where the content must land
  QTest::newRow("to an existing file") << QStringList{"out.csv>data/old.csv"} << "data/old.csv";
  QTest::newRow("to a file not there yet") << QStringList{"out.csv>data/new.csv"} << "data/new.csv";
  // A relative link target is resolved from the link's own folder: data/out.csv pointing at
  // new.csv means data/new.csv.
  QTest::newRow("relative, from a link in a folder") << QStringList{"data/out.csv>new.csv"} << "data/new.csv";
  // out.csv leads to data/next.csv, whose relative target new.csv again means data/new.csv, so the
  // whole chain is followed.
  QTest::newRow("a chain of links") << QStringList{"out.csv>data/next.csv", "data/next.csv>new.csv"}
                                    << "data/new.csv";
}

// The link is kept and the file it names gets the content, whether it
// existed or not; a link is never replaced by a plain file.
void TestCliOutput::writesThroughSymbolicLinks() {
  QFETCH(QStringList, links);
  QFETCH(QString, file);
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  QVERIFY(QDir(dir.path()).mkdir("data"));
  writeAll(dir.filePath("data/old.csv"), "old");
  for (const QString& link : links) {
    const QStringList ends = link.split('>');
    std::error_code error;
    fs::create_symlink(ends[1].toStdString(), dir.filePath(ends[0]).toStdString(), error);
    // Where symbolic links cannot be made, the row is skipped instead of failed.
    if (error) QSKIP("symbolic links cannot be made here");
  }
  const QString output = dir.filePath(links.front().split('>').front());
  try {
    const OutputFile target(output.toStdString(), {});
    QCOMPARE(QByteArray::fromStdString(target.Replace("matrix")), QByteArray());
  } catch (const CliError& error) {
    QFAIL(error.what());
  }
  QCOMPARE(readAll(dir.filePath(file)), QByteArray("matrix"));
  // Each link in the row must still be a link afterwards, not a regular file put in its place.
  for (const QString& link : links)
    QVERIFY2(QFileInfo(dir.filePath(link.split('>').front())).isSymLink(), qPrintable(link));
  // Only data is scanned. out.csv is expected because in one row the link itself lives there.
  QCOMPARE(strayFiles(dir.filePath("data"), {"old.csv", "new.csv", "next.csv", "out.csv"}), QStringList());
}

void TestCliOutput::signalDuringTheWriteLeavesNoTemporaryFile_data() {
#if defined(Q_OS_UNIX)
  QTest::addColumn<int>("signal");
  QTest::newRow("SIGINT (Ctrl+C)") << SIGINT;
  QTest::newRow("SIGTERM (kill)") << SIGTERM;
  QTest::newRow("SIGHUP (terminal closed)") << SIGHUP;
#endif
}

// A child process stops in the middle of a write, with its temporary file
// in the folder; the signal sent then ends it by the signal's own default
// action, with the old file as it was and no temporary file left.
void TestCliOutput::signalDuringTheWriteLeavesNoTemporaryFile() {
#if defined(Q_OS_UNIX)
  QFETCH(int, signal);
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QString path = dir.filePath("wide_corr.csv");
  writeAll(path, "old matrix");
  // The child writes one byte to this pipe once it is inside the write, and the parent blocks on
  // the read end until then.
  int ready[2];
  QCOMPARE(pipe(ready), 0);
  const pid_t child = fork();
  QVERIFY(child >= 0);
  if (child == 0) {
    // The hook lambda captures nothing, so the pipe end reaches it through the namespace variable.
    readyPipe = ready[1];
    OutputFile::whileWriting = [] {
      // The write count is ignored. After sending the byte, pause holds the child inside Replace
      // until a signal arrives.
      [[maybe_unused]] const ssize_t written = write(readyPipe, "w", 1);
      while (true) pause();
    };
    try {
      const OutputFile file(path.toStdString(), {});
      file.Replace(std::string(1 << 20, 'x'));
    } catch (...) {
    }
    // _exit, not exit, so the child runs none of the exit handlers or stream flushes copied from
    // the parent.
    _exit(0);  // not reached while the signal ends the process
  }
  // The parent closes its copy of the write end. If the child dies before signalling, read then
  // returns 0 and the check fails instead of blocking forever.
  close(ready[1]);
  // Whatever fails below, the child does not outlive the test.
  const auto reap = qScopeGuard([child] {
    // WNOHANG returns 0 only while the child still runs. In that case the child is killed and
    // reaped, so no process or zombie remains.
    if (waitpid(child, nullptr, WNOHANG) == 0) {
      kill(child, SIGKILL);
      waitpid(child, nullptr, 0);
    }
  });
  char byte = 0;
  QCOMPARE(read(ready[0], &byte, 1), ssize_t(1));
  close(ready[0]);
  // Exactly one extra file at this point shows that the write is under way in the target's folder
  // before the signal is sent.
  QCOMPARE(strayFiles(dir.path(), {"wide_corr.csv"}).size(), 1);  // the temporary file, caught in the act
  QCOMPARE(kill(child, signal), 0);
  int status = 0;
  QCOMPARE(waitpid(child, &status, 0), child);
  // The child must end by the signal's default action, not by an exit call. Even so, its temporary
  // file must be gone and the old content intact.
  QVERIFY(WIFSIGNALED(status));
  QCOMPARE(WTERMSIG(status), signal);
  QCOMPARE(readAll(path), QByteArray("old matrix"));
  QCOMPARE(strayFiles(dir.path(), {"wide_corr.csv"}), QStringList());
#else
  QSKIP("signals and fork are POSIX facilities");
#endif
}

void TestCliOutput::announcesALongRun_data() {
  // Where the run stands, and its first report (the first replication, which also bears the setting up).
  QTest::addColumn<int>("elapsedMs");
  QTest::addColumn<int>("done");
  QTest::addColumn<int>("total");
  QTest::addColumn<int>("firstMs");
  QTest::addColumn<int>("firstDone");
  QTest::addColumn<QByteArray>("counted");
  QTest::addColumn<QByteArray>("notice");
  const QByteArray none("");
  const QByteArray replications("replications");
  // The pace is measured after the first report: (1000 − 20) ms over 49 replications is 20 ms
  // each. The 50 left take 1 s, 2 s in all, so no notice.
  QTest::newRow("short run") << 1000 << 50 << 100 << 20 << 1 << replications << none;
  // (1000 − 100) / 9 gives 100 ms each, and the 90 left make 9 s. That is exactly 10 s in all and
  // still draws no notice, while the 11 s row does.
  QTest::newRow("10 s in all") << 1000 << 10 << 100 << 100 << 1 << replications << none;
  QTest::newRow("11 s in all") << 1000 << 10 << 110 << 100 << 1 << replications
                               << QByteArray(
                                      "this run will take about 10 s more, estimated from the first 10 of "
                                      "110 replications; Ctrl+C stops it");
  // (2200 − 2000) ms over 2 replications is 100 ms each. The 19,997 left take 1,999.7 s, shown as
  // 33 min, so the slow first report does not inflate the estimate.
  QTest::newRow("a slow start left out") << 2200 << 3 << 20000 << 2000 << 1 << replications
                                         << QByteArray(
                                                "this run will take about 33 min more, estimated from the "
                                                "first 3 of 20,000 replications; Ctrl+C stops it");
  // The first report covered 2 replications, so (2400 − 1200) ms over 1 is 1.2 s each. The 19,997
  // left take about 23,996 s, shown as 6 h 40 min.
  QTest::newRow("hours") << 2400 << 3 << 20000 << 1200 << 2 << replications
                         << QByteArray(
                                "this run will take about 6 h 40 min more, estimated from the first 3 of "
                                "20,000 replications; Ctrl+C stops it");
  // With only the first report there is nothing to leave out, so its own 12 s per replication is
  // used for the one left.
  QTest::newRow("only the first report") << 12000 << 1 << 2 << 12000 << 1 << replications
                                         << QByteArray(
                                                "this run will take about 12 s more, estimated from the "
                                                "first 1 of 2 replications; Ctrl+C stops it");
  // (3000 − 1000) ms over 200 samples is 10 ms each. The 6,200 left take 62 s, shown as 1 min, and
  // the counted words are used as given.
  QTest::newRow("what it counts")
      << 3000 << 300 << 6500 << 1000 << 100 << QByteArray("samples of comparison data")
      << QByteArray(
             "this run will take about 1 min more, estimated from the first 300 of "
             "6,500 samples of comparison data; Ctrl+C stops it");
  // No notice with nothing done, however long the run has taken, nor once all is done.
  QTest::newRow("nothing done yet") << 60000 << 0 << 100 << 60000 << 0 << replications << none;
  QTest::newRow("all done") << 60000 << 100 << 100 << 100 << 1 << replications << none;
}

void TestCliOutput::announcesALongRun() {
  QFETCH(int, elapsedMs);
  QFETCH(int, done);
  QFETCH(int, total);
  QFETCH(int, firstMs);
  QFETCH(int, firstDone);
  QFETCH(QByteArray, counted);
  QFETCH(QByteArray, notice);
  // The fields follow the row order: elapsed time, done, total, then the time and count of the
  // first report.
  const velmora::cli::RunProgress progress{std::chrono::milliseconds(elapsedMs), done, total,
                                           std::chrono::milliseconds(firstMs), firstDone};
  QCOMPARE(QByteArray::fromStdString(velmora::cli::LongRunNotice(progress, counted.toStdString())), notice);
}

void TestCliOutput::progressLineNamesWhatItCounts_data() {
  QTest::addColumn<int>("done");
  QTest::addColumn<int>("total");
  QTest::addColumn<QByteArray>("counted");
  QTest::addColumn<QByteArray>("line");
  QTest::newRow("replications") << 420 << 1000 << QByteArray("replications")
                                << QByteArray("simulating: 420 of 1,000 replications (42%), about 1 s left");
  QTest::newRow("comparison data")
      << 1300 << 9000 << QByteArray("samples of comparison data")
      << QByteArray("simulating: 1,300 of 9,000 samples of comparison data (14%), about 8 s left");
}

void TestCliOutput::progressLineNamesWhatItCounts() {
  QFETCH(int, done);
  QFETCH(int, total);
  QFETCH(QByteArray, counted);
  QFETCH(QByteArray, line);
  // One report at the start, then `done` at a pace of 1 ms each.
  const velmora::cli::RunProgress progress{std::chrono::milliseconds(done), done, total,
                                           std::chrono::milliseconds(0), 0};
  // 420 of 1,000 at 1 ms each leaves 580 ms, shown as 1 s. 1,300 of 9,000 leaves 7.7 s, shown as 8
  // s, and 14.4% prints as 14%. Counts get thousands separators.
  QCOMPARE(QByteArray::fromStdString(velmora::cli::ProgressLine(progress, counted.toStdString())), line);
}

// Under a minute, seconds are shown, never fewer than 1. From a minute on, minutes round half up:
// 89 s gives 1 min, 90 s gives 2 min. Once rounding reaches 60 min, hours and minutes are shown:
// 3570 s gives 1 h 0 min, and 86,525 s gives 24 h 2 min.
void TestCliOutput::writesDurationsAtAGlance_data() {
  QTest::addColumn<int>("seconds");
  QTest::addColumn<QByteArray>("text");
  QTest::newRow("nothing") << 0 << QByteArray("1 s");
  QTest::newRow("seconds") << 59 << QByteArray("59 s");
  QTest::newRow("a minute") << 60 << QByteArray("1 min");
  QTest::newRow("rounded down") << 89 << QByteArray("1 min");
  QTest::newRow("rounded up") << 90 << QByteArray("2 min");
  QTest::newRow("just under an hour") << 3569 << QByteArray("59 min");
  QTest::newRow("rounded to the hour") << 3570 << QByteArray("1 h 0 min");
  QTest::newRow("a day") << 86400 + 125 << QByteArray("24 h 2 min");
}

void TestCliOutput::writesDurationsAtAGlance() {
  QFETCH(int, seconds);
  QFETCH(QByteArray, text);
  QCOMPARE(QByteArray::fromStdString(velmora::cli::DurationText(std::chrono::seconds(seconds))), text);
}

void TestCliOutput::failedRenameKeepsWhatIsThere_data() {
  QTest::addColumn<QString>("option");  // output or plot
  QTest::addColumn<bool>("oldFile");    // the target held a file when it was checked
  QTest::newRow("report over an old file") << "output" << true;
  QTest::newRow("report to a new name") << "output" << false;
  QTest::newRow("plot over an old file") << "plot" << true;
}

void TestCliOutput::failedRenameKeepsWhatIsThere() {
  // The target becomes a folder holding a file after the check and before
  // the rename, which then fails: the user is told, whatever is at the
  // target stays as it was, and no temporary file is left.
  QFETCH(QString, option);
  QFETCH(bool, oldFile);
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QString path = dir.filePath("target");
  if (oldFile) writeAll(path, "old");
  velmora::cli::ReportFiles files;
  (option == "output" ? files.output : files.plot).emplace(path.toStdString(), std::vector<fs::path>());
  // In the old-file rows the file is removed first, because mkdir cannot make a folder where a
  // file stands.
  if (oldFile) QVERIFY(QFile::remove(path));
  QVERIFY(QDir(dir.path()).mkdir("target"));
  writeAll(dir.filePath("target/kept.txt"), "kept");

  velmora::cli::ParsedOptions options;
  options.values[option.toStdString()] = path.toStdString();
  std::ostringstream out;
  std::ostringstream err;
  // kExitOutput is expected even though the report itself still goes to out.
  const int status = velmora::cli::WriteReport(comparison({1.5, 1.0, 0.5}, "three eigenvalues as given"),
                                               options, files, {out, err});
  QCOMPARE(status, velmora::cli::kExitOutput);
  const QString what = option == "output" ? "the report" : "the plot";
  const QString said = QString::fromStdString(err.str());
  // The message names the program, what was being written and the quoted path, then the system's
  // reason, and ends by saying that the file was left.
  QVERIFY2(said.startsWith("velmora-cli: cannot write " + what + " to '" + path + "': "), qPrintable(said));
  QVERIFY2(said.contains("; the file was left as it was"), qPrintable(said));
  // The report reaches standard output either way.
  QVERIFY2(out.str().find("\nMethods:\n") != std::string::npos, out.str().c_str());
  QVERIFY(QFileInfo(path).isDir());
  QCOMPARE(readAll(dir.filePath("target/kept.txt")), QByteArray("kept"));
  // The folder holds kept.txt and nothing else, so no temporary file was left inside it.
  QCOMPARE(QDir(path).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"kept.txt"});
  QCOMPARE(strayFiles(dir.path(), {}), QStringList());

  // Replace says so itself, in the system's words.
  const OutputFile file(dir.filePath("again").toStdString(), {});
  QVERIFY(QDir(dir.path()).mkpath("again/inside"));
  // A non-empty result is the failure message; Replace reports the failure through its return
  // value, not an exception.
  QVERIFY(!file.Replace("new").empty());
  QVERIFY(QFileInfo(dir.filePath("again/inside")).isDir());
  QCOMPARE(strayFiles(dir.path(), {}), QStringList());
}

void TestCliOutput::methodsCountRetained_data() {
  QTest::addColumn<QList<int>>("kinds");  // 0 components, 1 factors
  QTest::addColumn<QList<int>>("byMean");
  QTest::addColumn<QList<int>>("byPercentile");
  QTest::addColumn<QString>("ending");
  // The rows use the singular for a count of 1 and the plural for 0 and 2. The opening noun
  // follows the kinds present.
  const QString retained = "was retained while its actual eigenvalue exceeded the random one: ";
  QTest::newRow("no component") << QList<int>{0} << QList<int>{0} << QList<int>{0}
                                << "a component " + retained +
                                       "0 components by the mean criterion and 0 components by the 95th "
                                       "percentile criterion.";
  QTest::newRow("one component by the mean, none by the percentile")
      << QList<int>{0} << QList<int>{1} << QList<int>{0}
      << "a component " + retained +
             "1 component by the mean criterion and 0 components by the 95th percentile criterion.";
  QTest::newRow("one factor by each")
      << QList<int>{1} << QList<int>{1} << QList<int>{1}
      << "a factor " + retained +
             "1 factor by the mean criterion and 1 factor by the 95th percentile "
             "criterion.";
  QTest::newRow("two factors and none") << QList<int>{1} << QList<int>{2} << QList<int>{0}
                                        << "a factor " + retained +
                                               "2 factors by the mean criterion and 0 factors by the 95th "
                                               "percentile criterion.";
  // With two kinds, the counts follow in the order of the kinds, joined by a semicolon.
  QTest::newRow("both kinds")
      << QList<int>{0, 1} << QList<int>{1, 0} << QList<int>{0, 1}
      << "a component or factor " + retained +
             "1 component by the mean criterion and 0 components by the 95th "
             "percentile criterion; 0 factors by the mean criterion and 1 factor by the "
             "95th percentile criterion.";
}

void TestCliOutput::methodsCountRetained() {
  QFETCH(QList<int>, kinds);
  QFETCH(QList<int>, byMean);
  QFETCH(QList<int>, byPercentile);
  QFETCH(QString, ending);
  // The helper's single kind serves as a template, and each row's kinds are copies that differ
  // only in kind and counts.
  velmora::analysis::StudyResult report = comparison({1.1, 1.0, 0.9}, "three eigenvalues as given");
  const velmora::analysis::KindResult first = report.kinds.front();
  report.kinds.clear();
  for (qsizetype k = 0; k < kinds.size(); ++k) {
    velmora::analysis::KindResult& result = report.kinds.emplace_back(first);
    result.kind = velmora::analysis::EigenKind(kinds[k]);
    result.retainedByMean = byMean[k];
    result.retainedByPercentile = byPercentile[k];
  }
  const QString methods = QString::fromStdString(velmora::report::MethodsParagraph(report));
  // Only the end of the paragraph is checked, from "Counting from the first, " on.
  QVERIFY2(methods.endsWith("Counting from the first, " + ending), qPrintable(methods));
}

// No application object is created, and no test here needs one.
QTEST_APPLESS_MAIN(TestCliOutput)
#include "test_cli_output.moc"
