// The real `velmora` executable, run as its own process and driven from
// outside as a user would drive it: Qt's VNC platform shows its windows on a
// virtual screen on the loopback interface, and this test types into it
// through the remote-framebuffer protocol (version 3.3, no authentication),
// and reads the screen back to see which window is up: both windows are
// white on the black screen, the main window much larger than the About one.

#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QtEndian>

namespace {

constexpr quint32 kKeySpace = 0x0020;
constexpr quint32 kKeyQ = 0x0071;
constexpr quint32 kKeyControl = 0xffe3;

// White pixels on the screen when the About window is up, and when the main
// window is (the About window is 249 x 200 plus its menu bar, the main
// window 470 x 420 plus its menu bar; pictures and controls cover part).
constexpr int kAboutWindowShown = 30'000;
constexpr int kMainWindowShown = 120'000;

// A port on the loopback interface that nothing listens on just now.
quint16 freeLoopbackPort() {
  QTcpServer probe;
  if (!probe.listen(QHostAddress::LocalHost, 0)) return 0;
  return probe.serverPort();
}

// The client side of a remote-framebuffer session, just enough to type keys.
class FramebufferClient {
 public:
  // Connects to the server on `port`, retrying while it starts; false when it
  // does not answer within `timeoutMs` or the handshake fails.
  bool connectTo(quint16 port, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
      socket_.connectToHost(QHostAddress::LocalHost, port);
      if (socket_.waitForConnected(200)) return handshake();
      socket_.abort();
      QTest::qWait(100);
    }
    return false;
  }

  // Waits until at least `pixels` pixels of the screen are white; false when
  // that does not happen within `timeoutMs`.
  bool waitForWhiteArea(int pixels, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
      if (whitePixels() >= pixels) return true;
      QTest::qWait(50);
    }
    return false;
  }

  void press(quint32 keysym) { sendKey(keysym, true); }
  void release(quint32 keysym) { sendKey(keysym, false); }
  void type(quint32 keysym) {
    press(keysym);
    release(keysym);
  }

 private:
  QByteArray read(qint64 size) {
    while (socket_.bytesAvailable() < size) {
      if (!socket_.waitForReadyRead(5000)) return {};
    }
    return socket_.read(size);
  }

  bool handshake() {
    const QByteArray version = read(12);
    if (!version.startsWith("RFB 003.")) return false;
    socket_.write("RFB 003.003\n");
    const QByteArray security = read(4);
    if (security.size() != 4 || qFromBigEndian<quint32>(security.constData()) != 1) return false;
    socket_.write(QByteArray(1, '\1'));  // share the desktop
    const QByteArray serverInit = read(24);
    if (serverInit.size() != 24) return false;
    width_ = qFromBigEndian<quint16>(serverInit.constData());
    height_ = qFromBigEndian<quint16>(serverInit.constData() + 2);
    read(qFromBigEndian<quint32>(serverInit.constData() + 20));  // the desktop's name
    // Pixels as 32 bits, 8 bits each of blue, green, red and unused, and sent
    // uncompressed.
    const char pixelFormat[20] = {0,         0, 0,         0, 32,        24, 0, 1, 0,
                                  char(255), 0, char(255), 0, char(255), 16, 8, 0};
    socket_.write(pixelFormat, sizeof pixelFormat);
    const char encodings[8] = {2, 0, 0, 1, 0, 0, 0, 0};
    socket_.write(encodings, sizeof encodings);
    return true;
  }

  // The number of white pixels on the whole screen; -1 when the screen does
  // not arrive.
  int whitePixels() {
    char request[10] = {3, 0};
    qToBigEndian(quint16(0), request + 2);
    qToBigEndian(quint16(0), request + 4);
    qToBigEndian(width_, request + 6);
    qToBigEndian(height_, request + 8);
    socket_.write(request, sizeof request);
    const QByteArray header = read(4);
    if (header.size() != 4 || header.at(0) != 0) return -1;
    int white = 0;
    for (quint16 rectangles = qFromBigEndian<quint16>(header.constData() + 2); rectangles > 0; --rectangles) {
      const QByteArray area = read(12);
      if (area.size() != 12) return -1;
      const qint64 size = qint64(qFromBigEndian<quint16>(area.constData() + 4)) *
                          qFromBigEndian<quint16>(area.constData() + 6) * 4;
      const QByteArray pixels = read(size);
      if (pixels.size() != size) return -1;
      for (qint64 i = 0; i < size; i += 4) {
        if (pixels.at(i) == '\xff' && pixels.at(i + 1) == '\xff' && pixels.at(i + 2) == '\xff') ++white;
      }
    }
    return white;
  }

  void sendKey(quint32 keysym, bool down) {
    char message[8] = {4, char(down ? 1 : 0), 0, 0};
    qToBigEndian(keysym, message + 4);
    socket_.write(message, sizeof message);
    socket_.flush();
  }

  QTcpSocket socket_;
  quint16 width_ = 0;
  quint16 height_ = 0;
};

}  // namespace

class VelmoraProcessTest : public QObject {
  Q_OBJECT

 private slots:
  void ctrlQEndsTheProgramWithZero_data();
  void ctrlQEndsTheProgramWithZero();
};

void VelmoraProcessTest::ctrlQEndsTheProgramWithZero_data() {
  QTest::addColumn<bool>("keyDismissesSplash");
  QTest::addColumn<int>("mainWindowWithinMs");
  // A key dismisses the splash at once, well before its 4 s are up.
  QTest::newRow("after a key dismissed the splash") << true << 2000;
  QTest::newRow("after the splash timer ran out") << false << 10000;
}

void VelmoraProcessTest::ctrlQEndsTheProgramWithZero() {
  QFETCH(bool, keyDismissesSplash);
  QFETCH(int, mainWindowWithinMs);
  const quint16 port = freeLoopbackPort();
  QVERIFY(port != 0);
  QProcess velmora;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", QStringLiteral("vnc:size=800x600:port=%1").arg(port));
  velmora.setProcessEnvironment(environment);
  velmora.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  velmora.start(QStringLiteral(VELMORA_EXECUTABLE), {});
  QVERIFY2(velmora.waitForStarted(), qPrintable(velmora.errorString()));
  const auto stop = qScopeGuard([&velmora] {
    if (velmora.state() != QProcess::NotRunning) {
      velmora.kill();
      velmora.waitForFinished();
    }
  });

  FramebufferClient screen;
  QVERIFY2(screen.connectTo(port, 10000), "the program's screen did not answer");
  QVERIFY2(screen.waitForWhiteArea(kAboutWindowShown, 10000), "the About window did not appear");
  if (keyDismissesSplash) screen.type(kKeySpace);
  QVERIFY2(screen.waitForWhiteArea(kMainWindowShown, mainWindowWithinMs), "the main window did not appear");
  // The dismissal does not end the program.
  QTest::qWait(200);
  QCOMPARE(velmora.state(), QProcess::Running);

  screen.press(kKeyControl);
  screen.type(kKeyQ);
  screen.release(kKeyControl);
  QVERIFY2(velmora.waitForFinished(5000), "Ctrl+Q did not end the program");
  QCOMPARE(velmora.exitStatus(), QProcess::NormalExit);
  QCOMPARE(velmora.exitCode(), 0);
}

QTEST_MAIN(VelmoraProcessTest)
#include "test_velmora_process.moc"
