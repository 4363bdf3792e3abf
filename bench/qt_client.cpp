// The minimal Qt reference: QSerialPort and a local QEventLoop, no widgets. Each cycle clears
// the port, sends "*R" CR, runs the loop until the readyRead handler has seen a CR or the reply
// deadline passes, then runs it again for the pacing interval. The timing and line constants
// are the link's own.
//
// Built with BENCH_QT_WINDOW (bench_qt_window_client), the same program is a QApplication that
// shows one empty window (offscreen unless QT_QPA_PLATFORM says otherwise) and never touches it:
// what a Qt program pays for having a window at all, before it shows anything in it.
//
// Built with BENCH_QT_SHOW as well (bench_qt_show_client), it shows what the panel shows in
// plain Qt widgets: each status reply decoded, and its texts written into QLabels of the same
// count, places, sizes and fonts as the panel's boxes (the readings, the clock, TX and RX),
// the two ports' bits as sixteen coloured squares. What showing the readings costs a plain Qt
// program, beside which the panel's own drawing is measured.
//
//   bench_qt_client DEVICE WARMUP_SECONDS SECONDS
//
// Prints the same line as bench_c_client.

#ifdef BENCH_QT_WINDOW
#include <QApplication>
#include <QWidget>
#ifdef BENCH_QT_SHOW
#include "bench/shown_readings.h"
#endif
#else
#include <QCoreApplication>
#endif
#include <QEventLoop>
#include <QSerialPort>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sys/resource.h>

#include "link/io/line_settings.h"
#include "link/io/timing.h"

namespace {

double monotonic() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

double cpuSeconds() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
         static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

} // namespace

int main(int argc, char **argv) {
#ifdef BENCH_QT_WINDOW
  if (!std::getenv("QT_QPA_PLATFORM"))
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  QWidget window;
  window.resize(730, 515);  // about the size of the panel's window
#ifdef BENCH_QT_SHOW
  ShownReadings shown(&window);
#endif
  window.show();
#else
  QCoreApplication app(argc, argv);
#endif
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s DEVICE WARMUP_SECONDS SECONDS\n", argv[0]);
    return 2;
  }
  QSerialPort port;
  port.setPortName(QString::fromLocal8Bit(argv[1]));
  port.setBaudRate(line::BaudRate);
  port.setDataBits(QSerialPort::Data8);
  port.setParity(QSerialPort::NoParity);
  port.setStopBits(QSerialPort::OneStop);
  port.setFlowControl(QSerialPort::NoFlowControl);
  port.setReadBufferSize(line::ReceiveBufferSize);
  if (!port.open(QIODevice::ReadWrite)) {
    std::fprintf(stderr, "%s: %s\n", argv[1], qPrintable(port.errorString()));
    return 1;
  }

  QEventLoop loop;
  QTimer timer;
  timer.setSingleShot(true);
  timer.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
  QByteArray reply;
  bool complete = false;
  QObject::connect(&port, &QSerialPort::readyRead, [&] {
    reply += port.readAll();
    if (reply.contains('\r')) {
      complete = true;
      loop.quit();
    }
  });

  const double start = monotonic() + std::atof(argv[2]);
  const double end = start + std::atof(argv[3]);
  double windowStart = 0, cpuStart = 0;
  long replies = 0, missing = 0;
  bool measuring = false;
  for (;;) {
    const double now = monotonic();
    if (!measuring && now >= start) {
      measuring = true;
      windowStart = now;
      cpuStart = cpuSeconds();
    }
    if (now >= end)
      break;
    port.clear();
    port.readAll();
    reply.clear();
    complete = false;
    port.write("*R\r");
    port.flush();
    timer.start(timing::ReplyTimeout);
    loop.exec();
    timer.stop();
    if (!port.isOpen() || port.error() == QSerialPort::ReadError || port.error() == QSerialPort::ResourceError) {
      std::fprintf(stderr, "%s: the line went away\n", argv[1]);
      return 1;
    }
    if (measuring)
      *(complete ? &replies : &missing) += 1;
#ifdef BENCH_QT_SHOW
    shown.show(QStringLiteral("*R\r"), complete ? QString::fromLatin1(reply) : QStringLiteral("??????????????\r"));
#endif
    timer.start(timing::PacingInterval);
    loop.exec();
  }
  const double cpu = cpuSeconds() - cpuStart;
  std::printf("window %.6f %.6f cpu %.6f replies %ld missing %ld\n", windowStart, monotonic(), cpu, replies, missing);
  return 0;
}
