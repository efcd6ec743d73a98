// The real `velmora` executable, run as its own process and driven from
// outside as a user would drive it: Qt's VNC platform shows its windows on a
// virtual screen on the loopback interface, and this test types into it
// through the remote-framebuffer protocol (version 3.3, no authentication).

#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QtEndian>

namespace {

constexpr quint32 kKeySpace = 0x0020;
constexpr quint32 kKeyQ = 0x0071;
constexpr quint32 kKeyControl = 0xffe3;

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
    read(qFromBigEndian<quint32>(serverInit.constData() + 20));  // the desktop's name
    return true;
  }

  void sendKey(quint32 keysym, bool down) {
    char message[8] = {4, char(down ? 1 : 0), 0, 0};
    qToBigEndian(keysym, message + 4);
    socket_.write(message, sizeof message);
    socket_.flush();
  }

  QTcpSocket socket_;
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
  QTest::addColumn<int>("waitMs");
  QTest::newRow("after a key dismissed the splash") << true << 500;
  QTest::newRow("after the splash timer ran out") << false << 4500;
}

void VelmoraProcessTest::ctrlQEndsTheProgramWithZero() {
  QFETCH(bool, keyDismissesSplash);
  QFETCH(int, waitMs);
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
  if (keyDismissesSplash) screen.type(kKeySpace);
  // Neither the dismissal nor the splash timer ends the program.
  QTest::qWait(waitMs);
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
