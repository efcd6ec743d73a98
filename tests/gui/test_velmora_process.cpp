// The real `velmora` executable, run as its own process and driven from
// outside as a user would drive it: Qt's VNC platform shows its windows on a
// virtual screen on the loopback interface, and this test types into it
// through the remote-framebuffer protocol (version 3.3, no authentication),
// and reads the screen back to see which window is up: both windows are
// white on the black screen, the main window much larger than the About one.

#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

#include "tests/support/framebuffer_client.h"

namespace {

constexpr quint32 kKeySpace = 0x0020;
constexpr quint32 kKeyQ = 0x0071;
constexpr quint32 kKeyControl = 0xffe3;

// White pixels on the screen when the About window is up, and when the main
// window is (the About window is 249 x 200 plus its menu bar, the main
// window 470 x 420 plus its menu bar; pictures and controls cover part).
constexpr int kAboutWindowShown = 30'000;
constexpr int kMainWindowShown = 120'000;

// How long to wait for the program at most: long, for a loaded machine; a
// passing test waits only as long as it must.
constexpr int kPatienceMs = 60000;

}  // namespace

class VelmoraProcessTest : public QObject {
  Q_OBJECT

 private slots:
  void ctrlQEndsTheProgramWithZero_data();
  void ctrlQEndsTheProgramWithZero();
};

void VelmoraProcessTest::ctrlQEndsTheProgramWithZero_data() {
  QTest::addColumn<bool>("keyDismissesSplash");
  QTest::newRow("after a key dismissed the splash") << true;
  QTest::newRow("after the splash timer ran out") << false;
}

// Each step waits for what it needs, the window shown or the process ended,
// as long as a loaded machine may take. The splash's timer starts after the
// process does, so it cannot have brought the main window sooner than 4 s
// after the start: a main window before that is the key's doing.
void VelmoraProcessTest::ctrlQEndsTheProgramWithZero() {
  QFETCH(bool, keyDismissesSplash);
  const quint16 port = freeLoopbackPort();
  QVERIFY(port != 0);
  QProcess velmora;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", QStringLiteral("vnc:size=800x600:port=%1").arg(port));
  velmora.setProcessEnvironment(environment);
  velmora.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  QElapsedTimer sinceStart;
  sinceStart.start();
  velmora.start(QStringLiteral(VELMORA_EXECUTABLE), {});
  QVERIFY2(velmora.waitForStarted(kPatienceMs), qPrintable(velmora.errorString()));
  const auto stop = qScopeGuard([&velmora] {
    if (velmora.state() != QProcess::NotRunning) {
      velmora.kill();
      velmora.waitForFinished();
    }
  });

  FramebufferClient screen;
  QVERIFY2(screen.connectTo(port, kPatienceMs), "the program's screen did not answer");
  QVERIFY2(screen.waitForWhiteArea(kAboutWindowShown, kPatienceMs), "the About window did not appear");
  if (keyDismissesSplash) screen.type(kKeySpace);
  QVERIFY2(screen.waitForWhiteArea(kMainWindowShown, kPatienceMs), "the main window did not appear");
  const qint64 mainWindowAfter = sinceStart.elapsed();
  qInfo("the main window was up %lld ms after the start", mainWindowAfter);
  if (keyDismissesSplash && mainWindowAfter >= 4000) {
    QSKIP("the start took longer than the splash lasts: the key's dismissal cannot be told from the timer's");
  }
  if (!keyDismissesSplash) QVERIFY(mainWindowAfter >= 4000);
  // The dismissal does not end the program.
  QTest::qWait(200);
  QCOMPARE(velmora.state(), QProcess::Running);

  screen.press(kKeyControl);
  screen.type(kKeyQ);
  screen.release(kKeyControl);
  QVERIFY2(velmora.waitForFinished(kPatienceMs), "Ctrl+Q did not end the program");
  QCOMPARE(velmora.exitStatus(), QProcess::NormalExit);
  QCOMPARE(velmora.exitCode(), 0);
}

QTEST_MAIN(VelmoraProcessTest)
#include "test_velmora_process.moc"
