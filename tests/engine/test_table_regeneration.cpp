/*
 * Runs the table generator, whose path the build supplies as VELMORA_GENERATOR, writing into a
 * temporary directory. Both table files it writes must match the committed ones in
 * VELMORA_DATA_DIR byte for byte.
 */
#include <QtTest>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

// Regenerating the reference tables from scratch reproduces the committed
// files byte for byte.
class TestTableRegeneration : public QObject {
  Q_OBJECT

 private slots:
  void generatorReproducesTheCommittedTables();
};

// Returns an empty array when the file cannot be opened, and the emptiness check catches that for
// the committed copy.
static QByteArray Contents(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

void TestTableRegeneration::generatorReproducesTheCommittedTables() {
  QTemporaryDir output;
  QVERIFY(output.isValid());
  QProcess generator;
  // Forwards the generator's output into the test log.
  generator.setProcessChannelMode(QProcess::ForwardedChannels);
  generator.start(VELMORA_GENERATOR, {"--output", output.path(), "--threads", "2"});
  QVERIFY(generator.waitForStarted());
  // -1 waits with no time limit.
  QVERIFY(generator.waitForFinished(-1));
  QCOMPARE(generator.exitStatus(), QProcess::NormalExit);
  QCOMPARE(generator.exitCode(), 0);
  for (const QString name : {"random_eigenvalues.txt", "standard_errors.txt"}) {
    const QByteArray committed = Contents(QStringLiteral(VELMORA_DATA_DIR "/") + name);
    const QByteArray regenerated = Contents(output.filePath(name));
    QVERIFY2(!committed.isEmpty(), qPrintable(name));
    // Sizes are compared first, so a mismatch prints both lengths.
    QCOMPARE(regenerated.size(), committed.size());
    QVERIFY2(regenerated == committed, qPrintable(name + " differs"));
  }
}

QTEST_APPLESS_MAIN(TestTableRegeneration)
#include "test_table_regeneration.moc"
