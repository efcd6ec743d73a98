// The Debian package that `cpack -G DEB` makes in the build tree: what it
// declares, what it installs, and the installed programs run from a scratch
// root (`dpkg -x`), finding their pictures in the installed layout.

#include <algorithm>

#include <QDeadlineTimer>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include "tests/support/framebuffer_client.h"
#include "tests/support/process_run.h"

namespace {

// Finds the single package of this version, unpacks it once with dpkg -x into the shared temporary
// tree root_, and every later test reads files from that tree or runs the programs in it. Control
// fields are read from the package itself through dpkg-deb, and the other files are checked with
// gzip, dpkg-parsechangelog, the desktop validators and Qt's XML reader. The last test copies the
// unpacked usr tree, starts the GUI in the copy under Qt's vnc platform on a free loopback port,
// and counts the white and coloured pixels of its screen through FramebufferClient.
const QDir kPackageDir(QStringLiteral(VELMORA_PACKAGE_DIR));
const QString kBuildCli = QStringLiteral(VELMORA_CLI_PATH);
const QDir kResources(QStringLiteral(VELMORA_PICTURE_DIR));
const QString kAppId = QStringLiteral("org.velmora.velmora");
const QString kStudyAppId = QStringLiteral("org.velmora.velmora_study");

// The wildcard stands where Debian file names put the architecture; when nothing or more than one
// file matches, the empty result makes initTestCase fail rather than pick one.
QString packageFile() {
  const QStringList debs =
      kPackageDir.entryList({QStringLiteral("velmora_" VELMORA_VERSION "_*.deb")}, QDir::Files);
  return debs.size() == 1 ? kPackageDir.filePath(debs.first()) : QString();
}

// Only the trimmed standard output is kept, so a field the package lacks comes back empty and the
// row's expression then fails to match.
QByteArray controlField(const QString& deb, const QString& field) {
  return runProcess(QStringLiteral("dpkg-deb"), {QStringLiteral("--field"), deb, field}).out.trimmed();
}

// The report without its first line, the date and time of the run.
QByteArray reportBody(const QString& cli) {
  const ProcessRun report =
      runProcess(cli, {QStringLiteral("report"), QStringLiteral("--variables"), QStringLiteral("10"),
                       QStringLiteral("--subjects"), QStringLiteral("200")});
  if (report.exitCode != 0) return {};
  // With no newline in the output, indexOf gives -1 and mid(0) keeps the whole output.
  return report.out.mid(report.out.indexOf('\n') + 1);
}

}  // namespace

class TestDebianPackage : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void declaresItselfAndItsDependencies_data();
  void declaresItselfAndItsDependencies();
  void installsItsFiles_data();
  void installsItsFiles();
  void installsTheIconAtEachSize_data();
  void installsTheIconAtEachSize();
  void copyrightStatesTheRightsHolder();
  void changelogIsCompressedAsDebianDoes();
  void metainfoNamesThisRelease_data();
  void metainfoNamesThisRelease();
  void desktopFilesValidate_data();
  void desktopFilesValidate();
  void installedCliWritesTheReport();
  void installedProgramShowsItsPictures_data();
  void installedProgramShowsItsPictures();

 private:
  // Path of the package found in initTestCase, used by the control-field rows.
  QString deb_;
  // The unpacked tree, shared by every test and removed when the test object goes.
  QTemporaryDir root_;
};

void TestDebianPackage::initTestCase() {
  deb_ = packageFile();
  QVERIFY2(!deb_.isEmpty(), "no single package of this version in the package directory");
  QVERIFY(root_.isValid());
  // dpkg -x only unpacks the files, so nothing is installed on the machine running the test.
  const ProcessRun extract = runProcess(QStringLiteral("dpkg"), {QStringLiteral("-x"), deb_, root_.path()});
  QVERIFY2(extract.exitCode == 0, extract.err.constData());
}

void TestDebianPackage::declaresItselfAndItsDependencies_data() {
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("expected");  // a regular expression
  // Several rows read the same Depends field, each looking for one dependency in it.
  QTest::newRow("package") << "Package"
                           << "^velmora$";
  QTest::newRow("version") << "Version"
                           << "^2\\.0\\.0$";
  // Matches the name as a whole list entry, either bare or followed by a parenthesised >=
  // constraint; the ", " or line start before it and the comma or line end after it keep a longer
  // name that begins the same way from matching.
  QTest::newRow("Qt widgets") << "Depends"
                              << "(^|, )libqt6widgets6( \\(>= [^)]+\\))?(,|$)";
  QTest::newRow("Qt printing") << "Depends"
                               << "(^|, )libqt6printsupport6( \\(>= [^)]+\\))?(,|$)";
  QTest::newRow("Qt SVG") << "Depends"
                          << "(^|, )libqt6svg6( \\(>= [^)]+\\))?(,|$)";
  QTest::newRow("C++ runtime") << "Depends"
                               << "(^|, )libstdc\\+\\+6( \\(>= [^)]+\\))?(,|$)";
  // These two rows accept only the bare name, with no version constraint.
  QTest::newRow("report font") << "Depends"
                               << "(^|, )fonts-urw-base35(,|$)";
  QTest::newRow("Qt platform plugins") << "Depends"
                                       << "(^|, )qt6-qpa-plugins(,|$)";
  // Trimming leaves inner newlines, so the \n requires the synopsis to be followed by a long
  // description line.
  QTest::newRow("description") << "Description"
                               << "^Random eigenvalues for parallel analysis\\n";
}

void TestDebianPackage::declaresItselfAndItsDependencies() {
  QFETCH(QString, field);
  QFETCH(QString, expected);
  const QString value = QString::fromUtf8(controlField(deb_, field));
  QVERIFY2(QRegularExpression(expected).match(value).hasMatch(), qPrintable(field + ": " + value));
}

void TestDebianPackage::installsItsFiles_data() {
  QTest::addColumn<QString>("path");
  QTest::addColumn<bool>("executable");
  QTest::newRow("program") << "usr/bin/velmora" << true;
  QTest::newRow("command-line report") << "usr/bin/velmora-cli" << true;
  QTest::newRow("Velmora Study") << "usr/bin/velmora-study" << true;
  // Four pictures at two resolutions give eight rows, each row named after its path.
  for (const char* picture : {"MainTitle", "quest", "Parallel", "SplashTitle"}) {
    for (const char* suffix : {".png", "@2x.png"}) {
      const QString path =
          QStringLiteral("usr/share/velmora/%1%2").arg(QLatin1String(picture), QLatin1String(suffix));
      QTest::newRow(qPrintable(path)) << path << false;
    }
  }
  QTest::newRow("desktop entry") << "usr/share/applications/" + kAppId + ".desktop" << false;
  QTest::newRow("metainfo") << "usr/share/metainfo/" + kAppId + ".metainfo.xml" << false;
  QTest::newRow("Velmora Study's desktop entry")
      << "usr/share/applications/" + kStudyAppId + ".desktop" << false;
  QTest::newRow("Velmora Study's metainfo") << "usr/share/metainfo/" + kStudyAppId + ".metainfo.xml" << false;
  QTest::newRow("Stata and SAS file types") << "usr/share/mime/packages/" + kStudyAppId + ".xml" << false;
  QTest::newRow("copyright") << "usr/share/doc/velmora/copyright" << false;
  QTest::newRow("changelog") << "usr/share/doc/velmora/changelog.gz" << false;
}

void TestDebianPackage::installsItsFiles() {
  QFETCH(QString, path);
  QFETCH(bool, executable);
  const QFileInfo file(root_.filePath(path));
  QVERIFY2(file.isFile(), qPrintable(path));
  // Compared exactly, so a data file marked executable fails as well as a program that is not.
  QCOMPARE(file.isExecutable(), executable);
  QVERIFY(file.size() > 0);
}

void TestDebianPackage::installsTheIconAtEachSize_data() {
  QTest::addColumn<QString>("appId");
  QTest::addColumn<QString>("drawn");  // the file in resources/, with %1 for the size
  QTest::addColumn<int>("size");
  // Four sizes for each of the two programs give eight rows.
  for (int size : {16, 32, 48, 256}) {
    QTest::addRow("Velmora Analysis, %d pixels", size) << kAppId << "velmora-%1.png" << size;
    QTest::addRow("Velmora Study, %d pixels", size) << kStudyAppId << "velmora-study-%1.png" << size;
  }
}

// Each program's icon under the name of its desktop entry, as drawn.
void TestDebianPackage::installsTheIconAtEachSize() {
  QFETCH(QString, appId);
  QFETCH(QString, drawn);
  QFETCH(int, size);
  // The first arg fills both %1, the second fills %2: size 48 with kAppId gives
  // usr/share/icons/hicolor/48x48/apps/org.velmora.velmora.png.
  const QImage icon(
      root_.filePath(QStringLiteral("usr/share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(appId)));
  QCOMPARE(icon.size(), QSize(size, size));
  // Both sides are converted to the same format, so only the pixels are compared, not how each
  // file stores them.
  QCOMPARE(icon.convertToFormat(QImage::Format_ARGB32),
           QImage(kResources.filePath(drawn.arg(size))).convertToFormat(QImage::Format_ARGB32));
}

// Debian's machine-readable form, naming the holder of the About window's
// notice and saying that no licence has been granted.
void TestDebianPackage::copyrightStatesTheRightsHolder() {
  QFile file(root_.filePath(QStringLiteral("usr/share/doc/velmora/copyright")));
  QVERIFY(file.open(QIODevice::ReadOnly));
  const QByteArray text = file.readAll();
  QVERIFY(text.startsWith("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"));
  QVERIFY(text.contains("\nFiles: *\nCopyright: 2024-2026 The Velmora Analysis developers\n"));
  QVERIFY(
      text.contains("\n \xC2\xA9 2024\xE2\x80\x93"
                    "2026 The Velmora Analysis developers. All rights reserved.\n"));
  QVERIFY(text.contains("No licence has been granted."));
}

// gzip -9n: no file name and no time stamp in the header (the same text
// always gives the same bytes), the best compression; the newest entry is
// this version's.
void TestDebianPackage::changelogIsCompressedAsDebianDoes() {
  const QString path = root_.filePath(QStringLiteral("usr/share/doc/velmora/changelog.gz"));
  QFile file(path);
  QVERIFY(file.open(QIODevice::ReadOnly));
  // The fixed gzip header is ten bytes; a shorter read means a truncated file.
  const QByteArray header = file.read(10);
  QCOMPARE(header.size(), 10);
  QCOMPARE(header.left(3), QByteArray("\x1f\x8b\x08"));  // gzip, deflate
  QCOMPARE(int(header.at(3)), 0);                        // no name, comment or extra field
  QCOMPARE(header.mid(4, 4), QByteArray(4, '\0'));       // no time stamp
  QCOMPARE(int(header.at(8)), 2);                        // the best compression
  const ProcessRun text = runProcess(QStringLiteral("gzip"), {QStringLiteral("-dc"), path});
  QCOMPARE(text.exitCode, 0);
  QTemporaryDir dir;
  // dpkg-parsechangelog takes a file with -l, so the decompressed text is written to a scratch
  // file first.
  QFile plain(dir.filePath(QStringLiteral("changelog")));
  QVERIFY(plain.open(QIODevice::WriteOnly) && plain.write(text.out) == text.out.size());
  plain.close();
  const ProcessRun parsed =
      runProcess(QStringLiteral("dpkg-parsechangelog"), {QStringLiteral("-l"), plain.fileName()});
  QVERIFY2(parsed.exitCode == 0, parsed.err.constData());
  // Its output begins with the top entry, so this checks that the newest entry names this source
  // and version.
  QVERIFY2(parsed.out.startsWith("Source: velmora\nVersion: " VELMORA_VERSION "\n"), parsed.out.constData());
  // An empty error stream also rules out parser warnings on an otherwise valid changelog.
  QVERIFY2(parsed.err.isEmpty(), parsed.err.constData());
}

void TestDebianPackage::metainfoNamesThisRelease_data() {
  QTest::addColumn<QString>("appId");
  QTest::newRow("Velmora Analysis") << kAppId;
  QTest::newRow("Velmora Study") << kStudyAppId;
}

// The newest release the metainfo lists is the version built.
void TestDebianPackage::metainfoNamesThisRelease() {
  QFETCH(QString, appId);
  QFile file(root_.filePath("usr/share/metainfo/" + appId + ".metainfo.xml"));
  QVERIFY(file.open(QIODevice::ReadOnly));
  QXmlStreamReader reader(&file);
  QString newest;
  // Stops at the first release element, whose version is taken as the newest; a file with none
  // leaves newest empty and the comparison fails.
  while (newest.isEmpty() && !reader.atEnd()) {
    reader.readNext();
    if (reader.isStartElement() && reader.name() == QLatin1String("release"))
      newest = reader.attributes().value(QLatin1String("version")).toString();
  }
  // A parse error stops the loop early and is reported here before the version comparison.
  QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
  QCOMPARE(newest, QStringLiteral(VELMORA_VERSION));
}

void TestDebianPackage::desktopFilesValidate_data() {
  QTest::addColumn<QString>("validator");
  QTest::addColumn<QStringList>("options");
  QTest::addColumn<QString>("path");
  // Two validators for each of the two programs give four rows.
  for (const QString& appId : {kAppId, kStudyAppId}) {
    QTest::addRow("%s metainfo", qPrintable(appId))
        << "appstreamcli" << QStringList{"validate", "--no-net", "--pedantic"}
        << "usr/share/metainfo/" + appId + ".metainfo.xml";
    QTest::addRow("%s desktop entry", qPrintable(appId))
        << "desktop-file-validate" << QStringList{} << "usr/share/applications/" + appId + ".desktop";
  }
}

// Clean: no error, warning, hint or note of any level.
void TestDebianPackage::desktopFilesValidate() {
  QFETCH(QString, validator);
  QFETCH(QStringList, options);
  QFETCH(QString, path);
  // A missing validator skips the row instead of failing it.
  if (QStandardPaths::findExecutable(validator).isEmpty()) QSKIP(qPrintable(validator + " is not installed"));
  // The unpacked file's path is appended to the row's own copy of the options.
  const ProcessRun check = runProcess(validator, options << root_.filePath(path));
  QVERIFY2(check.exitCode == 0, check.out + check.err);
  // appstreamcli prints a success line on standard output, which is compared alone;
  // desktop-file-validate prints nothing when it has no findings, so both its streams must be
  // empty.
  const QByteArray findings = validator == "appstreamcli" ? check.out.trimmed() : check.out + check.err;
  const QByteArray clean =
      validator == "appstreamcli" ? QByteArray("✔ Validation was successful.") : QByteArray();
  QCOMPARE(findings, clean);
}

void TestDebianPackage::installedCliWritesTheReport() {
  const QString cli = root_.filePath(QStringLiteral("usr/bin/velmora-cli"));
  // The installed command-line program must report the version the test was built for.
  QCOMPARE(runProcess(cli, {QStringLiteral("--version")}).out.trimmed(),
           QByteArray("velmora-cli " VELMORA_VERSION));
  const QByteArray installed = reportBody(cli);
  QVERIFY(installed.startsWith("Number of variables:"));
  // Both reports lack their date line, so two runs at different moments still compare equal byte
  // for byte.
  QCOMPARE(installed, reportBody(kBuildCli));
}

void TestDebianPackage::installedProgramShowsItsPictures_data() {
  QTest::addColumn<bool>("picturesInstalled");
  QTest::newRow("as installed") << true;
  QTest::newRow("pictures removed") << false;
}

// The About window opens first; its title banner and chart are the only
// coloured things on the screen, so they show whether the program found
// its pictures in share/velmora beside its bin directory.
void TestDebianPackage::installedProgramShowsItsPictures() {
  QFETCH(bool, picturesInstalled);
  QTemporaryDir copy;
  QVERIFY(copy.isValid());
  // The copy keeps the shared unpacked tree whole, so removing the pictures in one row does not
  // affect other tests.
  QVERIFY(runProcess(QStringLiteral("cp"),
                     {QStringLiteral("-a"), root_.filePath(QStringLiteral("usr")), copy.path()})
              .exitCode == 0);
  if (!picturesInstalled)
    QVERIFY(QDir(copy.filePath(QStringLiteral("usr/share/velmora"))).removeRecursively());

  // A port of zero means no free port was found.
  const quint16 port = freeLoopbackPort();
  QVERIFY(port != 0);
  QProcess velmora;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // Qt's vnc platform makes the program draw into an 800x600 screen served on that port instead of
  // a real display.
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("vnc:size=800x600:port=%1").arg(port));
  velmora.setProcessEnvironment(environment);
  // The program's error output shows up in the test log.
  velmora.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  velmora.start(copy.filePath(QStringLiteral("usr/bin/velmora")), {});
  QVERIFY2(velmora.waitForStarted(), qPrintable(velmora.errorString()));
  // Runs on every way out of the test, failed checks included, so the program never outlives it; a
  // kill follows when it has not ended within five seconds.
  const auto stop = qScopeGuard([&velmora] {
    velmora.terminate();
    if (!velmora.waitForFinished(5000)) velmora.kill();
  });

  // The About window's screen, read while it is up alone: for 300 ms once
  // it has appeared, so its pictures have been drawn, and never once the
  // main window (white over a larger area, with coloured labels) is up.
  constexpr int kAboutWindowShown = 30'000;
  constexpr int kMainWindowShown = 120'000;
  FramebufferClient screen;
  QVERIFY2(screen.connectTo(port, 60000), "the program's screen did not answer");
  QDeadlineTimer appeared(60000);
  FramebufferClient::Counts counts = screen.counts();
  // Polls every 20 ms for up to a minute until enough white pixels show that the About window is
  // up.
  while (counts.white < kAboutWindowShown && !appeared.hasExpired()) {
    QTest::qWait(20);
    counts = screen.counts();
  }
  QVERIFY2(counts.white >= kAboutWindowShown, "the About window did not appear");
  // A count already at the main window's level means the About window's screen can no longer be
  // read alone, so the row is skipped rather than judged.
  if (counts.white >= kMainWindowShown) QSKIP("the splash had gone before its screen was read");
  int coloured = counts.coloured;
  // Keeps the largest coloured count seen in 300 ms, stopping early once the main window arrives
  // or the About window leaves, so only the About window's screen is counted.
  for (QDeadlineTimer settled(300); !settled.hasExpired();) {
    QTest::qWait(20);
    counts = screen.counts();
    if (counts.white >= kMainWindowShown || counts.white < kAboutWindowShown) break;
    coloured = std::max(coloured, counts.coloured);
  }
  if (picturesInstalled) {
    // With the pictures there, more than a thousand coloured pixels are expected; with them
    // removed, not one.
    QVERIFY2(coloured > 1000, qPrintable(QStringLiteral("coloured pixels: %1").arg(coloured)));
  } else {
    QCOMPARE(coloured, 0);
  }
  // The program is still running, so missing pictures did not end it.
  QCOMPARE(velmora.state(), QProcess::Running);
}

QTEST_MAIN(TestDebianPackage)
#include "test_debian_package.moc"
