// The Windows resource script, compiled with the MinGW resource compiler and
// linked into a minimal Windows executable, read back with wrestool: the
// resource list, the version resource, the manifest and the icon.
#include <QMap>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QVersionNumber>
#include <QXmlStreamReader>
#include <QtEndian>

#include "mainwindow/window_texts.h"
#include "tests/support/icon_images.h"
#include "tests/support/process_run.h"

namespace {

// The project's version as the resource writes it: four numbers.
const QVersionNumber kVersion = QVersionNumber::fromString(QStringLiteral(VELMORA_VERSION));
const QString kFourPartVersion = kVersion.toString() + QStringLiteral(".0");

// One node of a version resource: its key, its value (text, or the raw bytes
// of a binary value) and its children.
struct VersionNode {
  QString key;
  // Set when the node's type word is 1; it decides whether the value length counts characters or
  // bytes.
  bool text = false;
  QByteArray value;
  QList<VersionNode> children;
};

// Rounds up to the next multiple of 4, since each part of a version node starts on a 32-bit
// boundary: 6 gives 8, 8 stays 8, 9 gives 12.
qint64 alignTo32Bits(qint64 offset) {
  return (offset + 3) & ~qint64(3);
}

// Reads the node at `start`; false when the data does not hold one.
bool readVersionNode(const QByteArray& data, qint64 start, VersionNode& node, qint64& end) {
  const auto u16 = [&](qint64 at) { return qFromLittleEndian<quint16>(data.constData() + at); };
  // The header is three 16-bit words: total length, value length and type, so fewer than 6 bytes
  // left cannot hold a node.
  if (start + 6 > data.size()) return false;
  const qint64 length = u16(start);
  const qint64 valueLength = u16(start + 2);
  node.text = u16(start + 4) == 1;
  end = start + length;
  // A length below 6 is rejected as well as one running past the data; a zero length would leave
  // the parent's loop below at the same offset forever.
  if (length < 6 || end > data.size()) return false;
  qint64 at = start + 6;
  // The key is null-terminated UTF-16 read one unit at a time, stopping at the terminator or the
  // node's end.
  for (; at + 2 <= end && u16(at) != 0; at += 2) node.key.append(QChar(u16(at)));
  // Skips the terminator and pads: for the root at 0 with the 15-character key VS_VERSION_INFO, at
  // is 6 + 30 = 36, plus 2 is 38, aligned to 40.
  at = alignTo32Bits(at + 2);
  // A text value's length counts 16-bit characters, its terminator included.
  const qint64 valueBytes = node.text ? valueLength * 2 : valueLength;
  if (at + valueBytes > end) return false;
  node.value = data.mid(at, valueBytes);
  at = alignTo32Bits(at + valueBytes);
  // Whatever follows the padded value up to the node's end is a sequence of child nodes, each read
  // recursively and realigned; any malformed child fails the whole node.
  while (at < end) {
    VersionNode child;
    qint64 childEnd = 0;
    if (!readVersionNode(data, at, child, childEnd)) return false;
    node.children.append(child);
    at = alignTo32Bits(childEnd);
  }
  return true;
}

// Reads the value bytes as UTF-16 units, dropping a stray odd byte, and removes one trailing NUL
// because text lengths include the terminator; an empty value gives an empty string.
QString textValue(const VersionNode& node) {
  QString text =
      QString::fromUtf16(reinterpret_cast<const char16_t*>(node.value.constData()), node.value.size() / 2);
  if (text.endsWith(QChar(0))) text.chop(1);
  return text;
}

// Element paths with their attributes and texts, "assembly/trustInfo/...@level"
// for an attribute and the path alone for an element's text; repeated
// elements join their values with ";".
QMap<QString, QString> manifestValues(const QByteArray& xml) {
  QMap<QString, QString> values;
  const auto add = [&values](const QString& key, const QString& value) {
    // Repeated keys keep document order, so four supportedOS elements yield their four Ids joined
    // by ";".
    values[key] = values.contains(key) ? values[key] + ';' + value : value;
  };
  QStringList path;
  QXmlStreamReader reader(xml);
  while (!reader.atEnd()) {
    reader.readNext();
    if (reader.isStartElement()) {
      // The path holds local names only, so namespace prefixes on elements never appear in keys.
      path.append(reader.name().toString());
      for (const QXmlStreamAttribute& attribute : reader.attributes()) {
        // Prefixed attributes and default namespace declarations are skipped, leaving only plain
        // attributes under their bare names.
        if (attribute.prefix().isEmpty() && attribute.name() != QLatin1String("xmlns")) {
          add(path.join('/') + '@' + attribute.name().toString(), attribute.value().toString());
        }
      }
    } else if (reader.isEndElement()) {
      // Popping on every end element keeps the path equal to the element being read.
      path.removeLast();
    } else if (reader.isCharacters() && !reader.isWhitespace()) {
      // Only character data that is not whitespace is kept, trimmed, under the enclosing element's
      // path.
      add(path.join('/'), reader.text().toString().trimmed());
    }
  }
  // A parse error is stored under the key "error", which manifest() checks before comparing any
  // value.
  if (reader.hasError()) values.insert(QStringLiteral("error"), reader.errorString());
  return values;
}

}  // namespace

// initTestCase builds the executable and parses its manifest once; every other test reads
// executable_ and manifest_, so it must run first.
class TestWindowsResources : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void executableHoldsExactlyItsResources();
  void versionResourceCarriesTheIdentity();
  void manifest_data();
  void manifest();
  void iconGroupHoldsSevenBitmaps();

 private:
  QByteArray extract(const QStringList& selection);

  QTemporaryDir dir_;
  QString executable_;
  QMap<QString, QString> manifest_;
};

// Runs wrestool with -x and the given selection, returning its standard output, or an empty array
// when the tool fails, which makes later parsing fail rather than pass on stale data.
QByteArray TestWindowsResources::extract(const QStringList& selection) {
  const ProcessRun extracted = runProcess(QStringLiteral(VELMORA_WRESTOOL),
                                          QStringList{QStringLiteral("-x")} << selection << executable_);
  return extracted.exitCode == 0 ? extracted.out : QByteArray();
}

void TestWindowsResources::initTestCase() {
  QVERIFY(dir_.isValid());
  // Running in dir_ puts resources.o there; COFF output is what the MinGW compiler can link.
  const ProcessRun compiled =
      runProcess(QStringLiteral(VELMORA_WINDRES),
                 {QStringLiteral(VELMORA_RESOURCE_SCRIPT), QStringLiteral("-O"), QStringLiteral("coff"),
                  QStringLiteral("-o"), QStringLiteral("resources.o")},
                 dir_.path());
  QVERIFY2(compiled.exitCode == 0, compiled.err.constData());
  QFile main(dir_.filePath(QStringLiteral("main.c")));
  QVERIFY(main.open(QIODevice::WriteOnly));
  // An empty program is enough, since only the linked resources are examined.
  main.write("int main(void) { return 0; }\n");
  main.close();
  const ProcessRun linked = runProcess(QStringLiteral(VELMORA_MINGW_CC),
                                       {QStringLiteral("main.c"), QStringLiteral("resources.o"),
                                        QStringLiteral("-o"), QStringLiteral("Velmora.exe")},
                                       dir_.path());
  QVERIFY2(linked.exitCode == 0, linked.err.constData());
  executable_ = dir_.filePath(QStringLiteral("Velmora.exe"));
  // The manifest is resource type 24, name 1; --raw returns its bytes as stored.
  manifest_ = manifestValues(
      extract({QStringLiteral("--raw"), QStringLiteral("--type=24"), QStringLiteral("--name=1")}));
}

void TestWindowsResources::executableHoldsExactlyItsResources() {
  const ProcessRun listing =
      runProcess(QStringLiteral(VELMORA_WRESTOOL), {QStringLiteral("-l"), executable_});
  QCOMPARE(listing.exitCode, 0);
  QSet<QString> found;
  // Captures type, name and language from each listed resource; lines not in this form are
  // ignored.
  const QRegularExpression entry(QStringLiteral("^--type=(\\w+) --name=(\\w+) --language=(\\d+)"));
  for (const QByteArray& line : listing.out.split('\n')) {
    const QRegularExpressionMatch match = entry.match(QString::fromLatin1(line));
    if (match.hasMatch()) found.insert(match.captured(1) + '/' + match.captured(2) + '/' + match.captured(3));
  }
  // Type 3: the icon images; 14: the icon group; 16: the version; 24: the
  // manifest. Language 1033 is 0x0409, US English.
  QSet<QString> expected = {"14/102/1033", "16/1/1033", "24/1/1033"};
  // Icon images are numbered 1 to 7, so ten resources are expected in all.
  for (int image = 1; image <= 7; ++image) expected.insert(QStringLiteral("3/%1/1033").arg(image));
  // Comparing whole sets fails on an extra resource as well as a missing one.
  QCOMPARE(found, expected);
}

void TestWindowsResources::versionResourceCarriesTheIdentity() {
  const QByteArray data =
      extract({QStringLiteral("--raw"), QStringLiteral("--type=16"), QStringLiteral("--name=1")});
  VersionNode root;
  qint64 end = 0;
  QVERIFY(readVersionNode(data, 0, root, end));
  QCOMPARE(root.key, QStringLiteral("VS_VERSION_INFO"));

  // The fixed part: signature, structure version, file and product version
  // (the project's, with a fourth number 0), flags mask, flags, operating
  // system, file type and subtype, date.
  QCOMPARE(root.value.size(), 52);
  // field(i) is the i-th little-endian 32-bit word of the 52-byte fixed block, 13 words; word 6,
  // the flags mask, is not checked.
  const auto field = [&root](int index) {
    return qFromLittleEndian<quint32>(root.value.constData() + 4 * static_cast<qsizetype>(index));
  };
  QCOMPARE(field(0), 0xFEEF04BDu);
  QCOMPARE(field(1), 0x00010000u);
  // Versions pack two 16-bit numbers per word: 2.5.1 would give high 0x00020005 and low
  // 0x00010000, its fourth number 0.
  const quint32 high = quint32(kVersion.majorVersion()) << 16 | quint32(kVersion.minorVersion());
  const quint32 low = quint32(kVersion.microVersion()) << 16;
  // Only with exactly three segments is the fourth number 0, as low and kFourPartVersion both take
  // it to be.
  QCOMPARE(kVersion.segmentCount(), 3);
  QCOMPARE(field(2), high);  // file version
  QCOMPARE(field(3), low);
  QCOMPARE(field(4), high);  // product version
  QCOMPARE(field(5), low);
  QCOMPARE(field(7), 0u);           // no flags
  QCOMPARE(field(8), 0x00000004u);  // 32-bit Windows
  QCOMPARE(field(9), 0x00000001u);  // application
  QCOMPARE(field(10), 0u);
  QCOMPARE(field(11), 0u);
  QCOMPARE(field(12), 0u);

  QCOMPARE(root.children.size(), 2);
  const VersionNode& strings = root.children[0];
  QCOMPARE(strings.key, QStringLiteral("StringFileInfo"));
  QCOMPARE(strings.children.size(), 1);
  const VersionNode& table = strings.children[0];
  // Language 0x0409 with code page 0x04B0, which is 1200, UTF-16.
  QCOMPARE(table.key, QStringLiteral("040904B0"));
  QList<QPair<QString, QString>> entries;
  for (const VersionNode& entry : table.children) {
    // A string entry must be text unless it is empty, so textValue reads it as characters.
    QVERIFY(entry.text || entry.value.isEmpty());
    // Entries keep their order in the resource, so the list comparison below checks order as well
    // as content.
    entries.append({entry.key, textValue(entry)});
  }
  // The rights notice is the About window's; the maker is the one it names.
  const QString notice =
      QString::fromUtf8(velmora::kRightsNotice.data(), qsizetype(velmora::kRightsNotice.size()));
  const QString maker = QStringLiteral("The Velmora Analysis developers");
  QVERIFY(notice.endsWith(maker));
  const QList<QPair<QString, QString>> expected = {
      {"CompanyName", maker},        {"FileVersion", kFourPartVersion}, {"FileDescription", "Velmora"},
      {"ProductVersion", "Velmora"}, {"ProductName", "Velmora"},        {"OriginalFilename", "Velmora.exe"},
      {"InternalName", ""},          {"LegalCopyright", notice},
  };
  QCOMPARE(entries, expected);

  const VersionNode& variables = root.children[1];
  QCOMPARE(variables.key, QStringLiteral("VarFileInfo"));
  QCOMPARE(variables.children.size(), 1);
  QCOMPARE(variables.children[0].key, QStringLiteral("Translation"));
  // Two little-endian words, 0x0409 and 0x04B0, matching the string table's key.
  QCOMPARE(variables.children[0].value, QByteArray("\x09\x04\xB0\x04", 4));
}

void TestWindowsResources::manifest_data() {
  QTest::addColumn<QString>("key");
  QTest::addColumn<QString>("value");
  // Keys are paths as manifestValues builds them, element names joined by "/" and "@" before an
  // attribute.
  QTest::newRow("identity version") << "assembly/assemblyIdentity@version" << kFourPartVersion;
  QTest::newRow("identity name") << "assembly/assemblyIdentity@name"
                                 << "Velmora.exe";
  QTest::newRow("identity type") << "assembly/assemblyIdentity@type"
                                 << "win32";
  QTest::newRow("identity architecture") << "assembly/assemblyIdentity@processorArchitecture"
                                         << "*";
  // Windows 7, 8, 8.1 and 10, in that order.
  QTest::newRow("compatible systems")
      << "assembly/compatibility/application/supportedOS@Id"
      << "{35138b9a-5d96-4fbd-8e2d-a2440225f93a};{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38};"
         "{1f676c76-80e1-4239-95bb-83d0f6d0da78};{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}";
  const QString privileges = "assembly/trustInfo/security/requestedPrivileges/requestedExecutionLevel";
  QTest::newRow("execution level") << privileges + "@level"
                                   << "asInvoker";
  QTest::newRow("UI access") << privileges + "@uiAccess"
                             << "false";
  const QString controls = "assembly/dependency/dependentAssembly/assemblyIdentity";
  QTest::newRow("common controls") << controls + "@name"
                                   << "Microsoft.Windows.Common-Controls";
  QTest::newRow("common controls version") << controls + "@version"
                                           << "6.0.0.0";
  QTest::newRow("common controls type") << controls + "@type"
                                        << "win32";
  QTest::newRow("common controls key") << controls + "@publicKeyToken"
                                       << "6595b64144ccf1df";
  QTest::newRow("DPI awareness, older setting") << "assembly/application/windowsSettings/dpiAware"
                                                << "True/pm";
  QTest::newRow("DPI awareness, newer setting") << "assembly/application/windowsSettings/dpiAwareness"
                                                << "permonitorv2,permonitor";
}

void TestWindowsResources::manifest() {
  QFETCH(QString, key);
  QFETCH(QString, value);
  // Checked first so that a parse failure reports the reader's message instead of a bare mismatch.
  QVERIFY2(!manifest_.contains("error"), qPrintable(manifest_.value("error")));
  // value() returns an empty string for a missing key, so an absent setting fails as a mismatch.
  QCOMPARE(manifest_.value(key), value);
}

// Name 102 is the icon group already required by executableHoldsExactlyItsResources.
void TestWindowsResources::iconGroupHoldsSevenBitmaps() {
  // wrestool rebuilds an icon file from the group and its images.
  compareWithApplicationIcon(
      readIconImages(extract({QStringLiteral("--type=14"), QStringLiteral("--name=102")})));
}

QTEST_APPLESS_MAIN(TestWindowsResources)
#include "test_windows_resources.moc"
