#pragma once
// The line to the board, as the transaction and the polling loop see it: open, move bytes,
// close, and `lost` when it goes away between calls. A local serial port (SerialLine) and a
// serial port shared over the network (NetworkLine) are both lines; which one serves a port
// is chosen from its resolved name (chooseLine), and nothing above the line knows which it is.
//
// Errors: a call that can fail says so in its result (false, or an empty text), and
// errorString() gives the plain reason. A failure between calls closes the line and is
// announced by `lost`, once; errorString() says why then too.

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

#include "link/ports/port_name.h"

class Line : public QObject {
  Q_OBJECT

public:
  using QObject::QObject;

  // Whether this kind of line reaches `port`.
  virtual bool serves(const portname::Resolved &port) const = 0;
  // Opens the port with the line's settings (19200 8N1, no flow control). May take a moment
  // (a connection over the network): window events are handled meanwhile, and abortOpen()
  // ends it at once. False on failure, with the reason in errorString().
  virtual bool open(const portname::Resolved &port) = 0;
  virtual void abortOpen() {}
  virtual void close() = 0;
  virtual bool isOpen() const = 0;

  // Drops what is waiting to go out and what has come in and not been taken.
  virtual void discardPending() = 0;
  // Bytes that have come in and can be taken now.
  virtual qint64 inBufferCount() const = 0;
  // Hands every byte on. False when the line is not open or the write failed; a failed write
  // loses the line (see `lost`).
  virtual bool output(const QByteArray &bytes) = 0;
  virtual QByteArray input(qint64 maxBytes) = 0;

  // Keeps the line quiet until about `bytes` have come in: no dataArrived before then, so a
  // reply that cannot be complete sooner wakes the thread once instead of once for every byte
  // or two. releaseHold() ends it. Nothing is lost meanwhile. A line that cannot, never holds.
  virtual void holdUntil(int bytes) = 0;
  virtual void releaseHold() = 0;
  // Stops watching for input until resumeReading(); bytes keep arriving below. A lost line is
  // noticed once reading resumes.
  virtual void pauseReading() = 0;
  virtual void resumeReading() = 0;
  // Bytes below that have not been read yet (0 where it cannot tell).
  virtual qint64 waitingInDriver() const = 0;

  // Why the last open failed, or why the line was lost. Empty while all is well.
  virtual QString errorString() const = 0;

signals:
  void dataArrived();
  void lost();
};

// A closed line of the kind that reaches `port`.
std::unique_ptr<Line> lineFor(const portname::Resolved &port);
// Keeps `line` when it serves `port`, else replaces it with a closed line that does. True when
// it was replaced.
bool chooseLine(std::unique_ptr<Line> &line, const portname::Resolved &port);
