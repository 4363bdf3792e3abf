#pragma once
// The one object that owns the serial port. It opens it with the line's settings (19200 8N1,
// no flow control; link/io/line_settings.h) and holds the locks other serial programs honour
// while it is open (link/io/port_lock.h), moves bytes, and handles every port error once: on a
// read, write or resource error (the cable pulled, the other end gone) it closes the port and
// reports `lost` a single time.
//
// Errors, as everywhere in the I/O layer: a call that can fail says so in its result (false, or
// an empty text), and errorString() gives the plain reason. A failure between calls closes the
// port and is announced by `lost`; errorString() says why then too.

#include <QByteArray>
#include <QPointer>
#include <QSerialPort>
#include <QSocketNotifier>
#include <QString>

#include "link/io/line.h"

class SerialLine : public Line {
  Q_OBJECT

public:
  explicit SerialLine(QObject *parent = nullptr);
  ~SerialLine() override;

  bool serves(const portname::Resolved &port) const override { return port.transport == portname::Transport::Serial; }
  bool open(const portname::Resolved &port) override { return open(port.device); }

  // Opens `device` (a path such as /dev/ttyUSB0, or a system port name); a link is followed to
  // its device, which is what gets locked. False on failure: no such port, no permission, or
  // another program holds it (named where it can be).
  bool open(const QString &device);
  void close() override;
  bool isOpen() const override;

  // Drops what is waiting to go out and what has come in and not been taken.
  void discardPending() override;
  qint64 inBufferCount() const override;
  // Hands every byte to the driver. False when the port is not open or the write failed; a
  // failed write loses the line (see `lost`).
  bool output(const QByteArray &bytes) override;
  QByteArray input(qint64 maxBytes) override;

  // Keeps the line quiet until `bytes` have come in: no dataArrived before then, so a reply
  // that cannot be complete sooner wakes the thread once instead of once for every byte or two
  // the board sends. releaseHold() ends it (call it when the reply could be complete, for a
  // board that sends fewer bytes). The driver keeps receiving meanwhile; nothing is lost. On
  // Unix this is the terminal's VMIN (at most 255 bytes); elsewhere the line is never held.
  void holdUntil(int bytes) override;
  void releaseHold() override;

  // Stops watching the port for input until resumeReading(): while a reply cannot be complete
  // yet, arriving bytes then cost nothing at all, not even the kernel's check of the hold.
  // Bytes keep arriving in the driver. A lost line is noticed once reading resumes.
  void pauseReading() override;
  void resumeReading() override;
  // Bytes the driver holds that Qt has not read yet (0 where it cannot tell).
  qint64 waitingInDriver() const override;

  // Why the last open failed, or why the line was lost. Empty while all is well.
  QString errorString() const override { return errorString_; }

private:
  QString openFailureReason(QSerialPort::SerialPortError error, const QString &errorText, const QString &device) const;
  bool openLocked(const QString &device);
  void configurePort(const QString &target);
  qsizetype writeToDriver(const QByteArray &bytes);
  bool queue(const QByteArray &bytes);
  void onError(QSerialPort::SerialPortError error);
  void loseLine();
  void closeQuietly();
  void releaseLockFile();

  QSerialPort port_;
  QString device_;
  QString errorString_;
  QString lockedDevice_;  // the device whose lock file is ours while the port is open
  int held_ = 0;  // the hold in force: 0 when every byte is reported as it comes
  QPointer<QSocketNotifier> pausedReader_;  // the port's input watch, while paused
};
