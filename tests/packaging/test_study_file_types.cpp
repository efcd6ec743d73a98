// The data files for which the desktop offers Velmora Study: the MIME types
// its desktop entry declares, looked up in a MIME database built as the
// desktop builds it, from the system's definitions and the package's own.
#include <algorithm>

#include <QFile>
#include <QMimeDatabase>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "analysis/input/statistical_file.h"
#include "tests/support/process_run.h"
#include "tests/support/statistical_test_files.h"

using velmora::input::StatisticalFormat;

Q_DECLARE_METATYPE(StatisticalFormat)

namespace {

QStringList DeclaredTypes(const QString& desktopEntry) {
  QFile file(desktopEntry);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
  while (!file.atEnd()) {
    const QString line = QString::fromUtf8(file.readLine()).trimmed();
    if (line.startsWith(QLatin1String("MimeType=")))
      return line.mid(9).split(QLatin1Char(';'), Qt::SkipEmptyParts);
  }
  return {};
}

}  // namespace

class TestStudyFileTypes : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void offeredByName_data();
  void offeredByName();
  void offeredByContent_data();
  void offeredByContent();

 private:
  // A file manager offers a program for a file whose type, or a type it
  // derives from, is among those the program's entry declares.
  bool offered(const QMimeType& type) const;

  QTemporaryDir root_;
  QStringList declared_;
};

void TestStudyFileTypes::initTestCase() {
  QVERIFY(root_.isValid());
  const QString system = QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                                QStringLiteral("mime/packages/freedesktop.org.xml"));
  QVERIFY2(!system.isEmpty(), "the shared MIME database's definitions are not installed");
  const QDir packages(root_.filePath(QStringLiteral("mime/packages")));
  QVERIFY(packages.mkpath(QStringLiteral(".")));
  QVERIFY(QFile::copy(system, packages.filePath(QStringLiteral("freedesktop.org.xml"))));
  QVERIFY(QFile::copy(QStringLiteral(VELMORA_STUDY_MIME_XML),
                      packages.filePath(QFileInfo(QStringLiteral(VELMORA_STUDY_MIME_XML)).fileName())));
  const ProcessRun update =
      runProcess(QStringLiteral(VELMORA_UPDATE_MIME_DATABASE), {root_.filePath(QStringLiteral("mime"))});
  QVERIFY2(update.exitCode == 0, update.err.constData());
  // Only this database, read before anything in this process has asked for
  // one, so that the system's and the user's own additions play no part.
  qputenv("XDG_DATA_DIRS", QFile::encodeName(root_.path()));
  qputenv("XDG_DATA_HOME", QFile::encodeName(root_.filePath(QStringLiteral("home"))));

  declared_ = DeclaredTypes(QStringLiteral(VELMORA_STUDY_DESKTOP_ENTRY));
  QVERIFY2(!declared_.isEmpty(), "the desktop entry declares no MIME type");
}

bool TestStudyFileTypes::offered(const QMimeType& type) const {
  return std::any_of(declared_.begin(), declared_.end(),
                     [&](const QString& name) { return type.inherits(name); });
}

void TestStudyFileTypes::offeredByName_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<bool>("expected");
  for (const char* name : {"items.csv", "items.tsv", "bfi.sav", "BFI.SAV", "bfi.zsav", "bfi.por", "panel.dta",
                           "trial.sas7bdat", "trial.xpt"})
    QTest::newRow(name) << name << true;
  for (const char* name : {"items.xlsx", "items.xlsm", "items.ods"})
    QTest::newRow(name) << name << VELMORA_READS_WORKBOOKS;
  // Read only by builds with FreeXL, and refused by the others.
  QTest::newRow("items.xls") << "items.xls" << VELMORA_READS_XLS;
  // Files it does not read are not offered to it.
  for (const char* name : {"notes.txt", "paper.pdf", "archive.zip", "scree.png", "analysis.R", "output.spv"})
    QTest::newRow(name) << name << false;
}

void TestStudyFileTypes::offeredByName() {
  QFETCH(QString, name);
  QFETCH(bool, expected);
  const QMimeType type = QMimeDatabase().mimeTypeForFile(name, QMimeDatabase::MatchExtension);
  QVERIFY2(offered(type) == expected, qPrintable(name + " is " + type.name()));
}

void TestStudyFileTypes::offeredByContent_data() {
  QTest::addColumn<StatisticalFormat>("format");
  QTest::addColumn<QString>("type");
  QTest::newRow("SPSS") << StatisticalFormat::SpssSystem << "application/x-spss-sav";
  QTest::newRow("SPSS compressed") << StatisticalFormat::SpssCompressedSystem << "application/x-spss-sav";
  QTest::newRow("SPSS portable") << StatisticalFormat::SpssPortable << "application/x-spss-por";
  QTest::newRow("Stata") << StatisticalFormat::Stata << "application/x-stata-dta";
  QTest::newRow("SAS") << StatisticalFormat::Sas << "application/x-sas-data";
  QTest::newRow("SAS transport") << StatisticalFormat::SasTransport << "application/x-sas-xport";
}

// A data file saved without its extension is known by its first bytes.
void TestStudyFileTypes::offeredByContent() {
  QFETCH(StatisticalFormat, format);
  QFETCH(QString, type);
  const std::string content = statistical_test_files::WriteFile(format);
  QVERIFY(!content.empty());
  QTemporaryDir dir;
  QFile file(dir.filePath(QStringLiteral("data")));
  QVERIFY(file.open(QIODevice::WriteOnly));
  QCOMPARE(file.write(content.data(), qint64(content.size())), qint64(content.size()));
  file.close();
  const QMimeType found = QMimeDatabase().mimeTypeForFile(file.fileName(), QMimeDatabase::MatchContent);
  QCOMPARE(found.name(), type);
  QVERIFY(offered(found));
}

QTEST_GUILESS_MAIN(TestStudyFileTypes)
#include "test_study_file_types.moc"
