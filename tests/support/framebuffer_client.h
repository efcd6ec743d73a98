// The client side of a remote-framebuffer session (version 3.3, no
// authentication) with a program shown on Qt's VNC platform: enough to type
// keys and to read the screen back.
#pragma once

#include <QDeadlineTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QtEndian>

#include <functional>

// A port on the loopback interface that nothing listens on just now.
inline quint16 freeLoopbackPort() {
  QTcpServer probe;
  if (!probe.listen(QHostAddress::LocalHost, 0)) return 0;
  return probe.serverPort();
}

// The client side of a remote-framebuffer session: it types keys and reads
// the screen back.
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

  // The number of coloured pixels on the screen (neither black, white nor
  // grey); -1 when the screen does not arrive.
  int colouredPixels() {
    return countPixels([](uchar blue, uchar green, uchar red) { return blue != green || green != red; });
  }

  // The white and the coloured pixels of one and the same screen; -1 each
  // when the screen does not arrive.
  struct Counts {
    int white = -1;
    int coloured = -1;
  };
  Counts counts() {
    Counts found{0, 0};
    const int all = countPixels([&found](uchar blue, uchar green, uchar red) {
      if (blue == 255 && green == 255 && red == 255) ++found.white;
      if (blue != green || green != red) ++found.coloured;
      return false;
    });
    return all < 0 ? Counts{} : found;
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
    return countPixels(
        [](uchar blue, uchar green, uchar red) { return blue == 255 && green == 255 && red == 255; });
  }

  // The number of pixels on the whole screen that `counted` accepts, given
  // their blue, green and red; -1 when the screen does not arrive.
  int countPixels(const std::function<bool(uchar, uchar, uchar)>& counted) {
    char request[10] = {3, 0};
    qToBigEndian(quint16(0), request + 2);
    qToBigEndian(quint16(0), request + 4);
    qToBigEndian(width_, request + 6);
    qToBigEndian(height_, request + 8);
    socket_.write(request, sizeof request);
    const QByteArray header = read(4);
    if (header.size() != 4 || header.at(0) != 0) return -1;
    int found = 0;
    for (quint16 rectangles = qFromBigEndian<quint16>(header.constData() + 2); rectangles > 0; --rectangles) {
      const QByteArray area = read(12);
      if (area.size() != 12) return -1;
      const qint64 size = qint64(qFromBigEndian<quint16>(area.constData() + 4)) *
                          qFromBigEndian<quint16>(area.constData() + 6) * 4;
      const QByteArray pixels = read(size);
      if (pixels.size() != size) return -1;
      for (qint64 i = 0; i < size; i += 4) {
        if (counted(uchar(pixels.at(i)), uchar(pixels.at(i + 1)), uchar(pixels.at(i + 2)))) ++found;
      }
    }
    return found;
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
