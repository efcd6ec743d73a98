/*
 * Tests the study exports against the command line and the file system. initTestCase writes one
 * CSV and runs one study with 40 replications and seed 7; exported() wraps that study with its
 * display name and data path for each call. The tests compare each export byte for byte with
 * velmora-cli given the same data, seed and replications. They read the PDF report back through
 * pdftotext, and check that ExportStudy refuses the data file under any name and refuses a folder.
 * They also check that a failed write leaves an existing file untouched, and they check each
 * form's file-dialog filter.
 */
#include <QCryptographicHash>
#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>

#include "report/answer_sentence.h"
#include "report/reference_wording.h"
#include "studyoutput/study_export.h"
#include "tests/studyoutput/study_fixture.h"
#include "tests/support/cli_run.h"
#include "tests/support/process_run.h"

using namespace velmora;
using studyoutput::ExportForm;

namespace {

QByteArray Contents(const QString& path) {
  QFile file(path);
  // An unreadable file gives a fixed marker text, so the caller's size check can tell it apart
  // from real output.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(cannot be read)");
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  // Succeeds only when every byte was written.
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The in-process study and the command-line runs both use these values, so their outputs can match
// byte for byte.
constexpr int kReplications = 40;
constexpr std::uint64_t kSeed = 7;

}  // namespace

// Velmora Study's exported files: the same bytes as the command line's,
// the printed report read back, and the files an export must not replace.
class TestStudyExport : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir folder_;
  QString data_;
  std::optional<analysis::StudyResult> study_;
  const QString source_ = "'items.csv'";

  // This holds a pointer into study_, so it is valid only after initTestCase has filled study_.
  studyoutput::ExportedStudy exported() const { return {&*study_, source_, data_}; }

 private slots:
  void initTestCase() {
    QVERIFY(folder_.isValid());
    data_ = folder_.filePath("items.csv");
    QVERIFY(WriteFactorCsv(data_, 2, 8, 200));
    study_ = CompareStudy(data_, kReplications, kSeed);
  }

  void sameAsCommandLine_data() {
    QTest::addColumn<ExportForm>("form");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("options");
    // --csv and --json choose the results format, and the file name becomes the value of --output.
    QTest::newRow("CSV") << ExportForm::ResultsCsv << "results.csv" << QStringList{"--csv", "--output"};
    QTest::newRow("JSON") << ExportForm::ResultsJson << "results.json" << QStringList{"--json", "--output"};
    // The two plot rows share --plot, so only the file name's extension separates SVG from PNG.
    QTest::newRow("SVG plot") << ExportForm::PlotSvg << "plot.svg" << QStringList{"--plot"};
    QTest::newRow("PNG plot") << ExportForm::PlotPng << "plot.png" << QStringList{"--plot"};
  }
  void sameAsCommandLine() {
    QFETCH(ExportForm, form);
    QFETCH(QString, name);
    QFETCH(QStringList, options);
    const QString cli = folder_.filePath("cli-" + name);
    const QString window = folder_.filePath("window-" + name);
    // The output path comes last, so it becomes the value of the final option in each row.
    const CliRun run = runCli(QStringList{"compare", "--data", data_, "--replications",
                                          QString::number(kReplications), "--seed", QString::number(kSeed)} +
                              options + QStringList{cli});
    QVERIFY2(run.exitCode == 0, run.err.constData());
    // An empty string from ExportStudy means success; any text is the reason it failed.
    QCOMPARE(studyoutput::ExportStudy(exported(), form, window), QString());
    const QByteArray expected = Contents(cli);
    // Without this size check, two unreadable files would both read as the same marker text and
    // compare equal.
    QVERIFY(expected.size() > 100);
    QCOMPARE(Contents(window), expected);
  }

  // The report printed to PDF, read back: the answer, the counts, the
  // methods paragraph, and pages enough for a large study.
  void printedReport_data() {
    QTest::addColumn<int>("variables");
    // fewestPages is a lower bound on the form feeds pdftotext writes, one at the end of each
    // page.
    QTest::addColumn<int>("fewestPages");
    QTest::addColumn<QStringList>("criteria");
    QTest::newRow("8 variables") << 8 << 1 << QStringList();
    QTest::newRow("8 variables and criteria") << 8 << 1 << QStringList{"kaiser", "map", "oc"};
    // Two tables of 60 rows do not fit on the plot's page and the next.
    QTest::newRow("60 variables") << 60 << 3 << QStringList();
  }
  void printedReport() {
    QFETCH(int, variables);
    QFETCH(int, fewestPages);
    QFETCH(QStringList, criteria);
    // pdftotext must be on the PATH; without it the test fails rather than skips.
    const QString tool = QStandardPaths::findExecutable("pdftotext");
    QVERIFY2(!tool.isEmpty(), "poppler-utils is needed");
    const QString data = folder_.filePath(QString("items%1.csv").arg(variables));
    // Three factors and 300 subjects, with the variable count taken from the data row.
    QVERIFY(WriteFactorCsv(data, 3, variables, 300));
    std::vector<std::string> names;
    for (const QString& name : criteria) names.push_back(name.toStdString());
    const analysis::StudyResult study = CompareStudy(data, 20, kSeed, names);
    // Each requested criterion must give one result, so the loop below sees all of them.
    QCOMPARE(study.criteria.size(), names.size());
    const QString pdf = folder_.filePath(QString("report%1.pdf").arg(variables));
    QCOMPARE(studyoutput::ExportStudy({&study, "'items.csv'", data}, ExportForm::ReportPdf, pdf), QString());
    // -layout keeps each table row on one line, and "-" sends the text to standard output.
    const ProcessRun text = runProcess(tool, {"-layout", pdf, "-"});
    QCOMPARE(text.exitCode, 0);
    // The text without the page numbers, which may fall inside a paragraph;
    // the PDF's fonts join "fi" into one glyph, which the text gives as U+FB01.
    const QString words = QString::fromUtf8(text.out)
                              .replace(QRegularExpression(R"(\n\s*\d+\s*\f)"), " ")
                              .normalized(QString::NormalizationForm_KC)
                              .simplified();
    // The expected text is simplified too, so line breaks and runs of spaces in the PDF never
    // matter.
    const auto has = [&](const std::string& expected) {
      return words.contains(QString::fromStdString(expected).simplified());
    };
    QVERIFY2(has(report::AnswerSentence(study)), qPrintable(words.left(400)));
    QVERIFY(has(report::MethodsParagraph(study)));
    // The last table row reads as the position count, then the last eigenvalue at four decimals;
    // with 60 variables that is 60 and the 60th eigenvalue.
    for (const analysis::KindResult& kind : study.kinds) {
      QVERIFY(has(std::to_string(kind.retainedByMean) + " retained by the mean rule, " +
                  std::to_string(kind.retainedByPercentile) + " by the 95th percentile"));
      // The last row of the kind's table.
      QVERIFY(has(std::to_string(kind.actual.size()) + " " + report::FixedText(kind.actual.back(), 4)));
    }
    for (const criteria::CriterionResult& criterion : study.criteria) {
      QVERIFY(criterion.retain.has_value());
      // Each criterion line reads as its name, the retained count, then its reference wording.
      QVERIFY2(has(criterion.name + " " + std::to_string(*criterion.retain) + " " + criterion.reference),
               criterion.name.c_str());
    }
    // pdftotext ends every page with a form feed.
    QVERIFY2(text.out.count('\f') >= fewestPages, qPrintable(QString::number(text.out.count('\f'))));
  }

  // The data file by any of its names is never replaced, nor is a folder
  // written over.
  void refusedTargets_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("reason");
    QTest::newRow("the data file") << "items.csv"
                                   << "it is the data file";
    // This path leaves the folder and comes back into it by name, so it still resolves to the data
    // file.
    QTest::newRow("another spelling") << "./../" + QFileInfo(folder_.path()).fileName() + "/items.csv"
                                      << "it is the data file";
    QTest::newRow("a symbolic link") << "link.csv"
                                     << "it is the data file";
    QTest::newRow("a hard link") << "hard.csv"
                                 << "it is the data file";
    QTest::newRow("a folder") << "folder"
                              << "it is a folder";
  }
  void refusedTargets() {
    QFETCH(QString, target);
    QFETCH(QString, reason);
    namespace fs = std::filesystem;
    const fs::path root(folder_.path().toStdString());
    // The links are made once and reused across the data rows; the exists checks keep a second
    // creation from throwing.
    if (!fs::exists(root / "link.csv")) fs::create_symlink(root / "items.csv", root / "link.csv");
    if (!fs::exists(root / "hard.csv")) fs::create_hard_link(root / "items.csv", root / "hard.csv");
    // create_directories does nothing when the folder already exists, so it needs no guard.
    fs::create_directories(root / "folder");
    const QString path = folder_.filePath(target);
    // A snapshot of the data file's bytes, compared after every refused export.
    const QByteArray before = Contents(data_);
    // Each refusal must hold for the results, report and plot exports alike.
    for (const ExportForm form : {ExportForm::ResultsCsv, ExportForm::ReportPdf, ExportForm::PlotPng}) {
      const QString problem = studyoutput::ExportStudy(exported(), form, path);
      QVERIFY2(problem.contains(path) && problem.contains(reason), qPrintable(problem));
      QCOMPARE(Contents(data_), before);
    }
    // After all three refusals, the folder target must still be a folder.
    QVERIFY(fs::is_directory(root / "folder"));
  }

  // A write that fails leaves the file that was there, and says why.
  void failedWriteKeepsOldFile_data() {
    QTest::addColumn<ExportForm>("form");
    QTest::newRow("CSV") << ExportForm::ResultsCsv;
    QTest::newRow("JSON") << ExportForm::ResultsJson;
    QTest::newRow("SVG") << ExportForm::PlotSvg;
    QTest::newRow("PDF") << ExportForm::ReportPdf;
  }
  void failedWriteKeepsOldFile() {
    QFETCH(ExportForm, form);
    analysis::StudyResult broken = *study_;
    // Index 2 is the third position, which is why the message is expected to name position 3.
    broken.kinds[0].randomMean[2] = std::numeric_limits<double>::quiet_NaN();
    const QString target = folder_.filePath("kept.out");
    // An old file at the target lets the test see that the failed export did not replace it.
    QVERIFY(WriteFile(target, "the old results\n"));
    const QString problem = studyoutput::ExportStudy({&broken, source_, data_}, form, target);
    QVERIFY2(problem.contains(target) && problem.contains("position 3"), qPrintable(problem));
    QCOMPARE(Contents(target), QByteArray("the old results\n"));
    // A folder that does not exist: refused with the file's name, nothing made.
    const QString nowhere = folder_.filePath("missing/results.out");
    // An export into a folder that does not exist must fail, name the path and create nothing.
    QVERIFY(studyoutput::ExportStudy(exported(), form, nowhere).contains(nowhere));
    QVERIFY(!QFile::exists(nowhere));
  }

  void filters_data() {
    QTest::addColumn<ExportForm>("form");
    QTest::addColumn<QString>("pattern");
    QTest::newRow("PDF") << ExportForm::ReportPdf << "(*.pdf)";
    QTest::newRow("SVG") << ExportForm::PlotSvg << "(*.svg)";
    QTest::newRow("PNG") << ExportForm::PlotPng << "(*.png)";
    QTest::newRow("CSV") << ExportForm::ResultsCsv << "(*.csv)";
    QTest::newRow("JSON") << ExportForm::ResultsJson << "(*.json)";
  }
  void filters() {
    QFETCH(ExportForm, form);
    QFETCH(QString, pattern);
    // Each filter must end with a space and the parenthesised pattern, the form a file dialog
    // reads.
    QVERIFY(studyoutput::ExportFilter(form).endsWith(" " + pattern));
  }
};

QTEST_MAIN(TestStudyExport)
#include "test_study_export.moc"
