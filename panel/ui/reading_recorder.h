#pragma once
// Writes one CSV row per decoded status reply into a file the user chose. Each row is written
// and flushed as it comes, so a crash loses at most the row under way. A file that cannot be
// opened or written stops the recording; the failure is reported once, with the system's reason.

#include <QDateTime>
#include <QFile>
#include <QObject>
#include <QString>

#include "panel/core/status_decoder.h"

class ReadingRecorder : public QObject {
  Q_OBJECT

public:
  explicit ReadingRecorder(QObject *parent = nullptr);

  // A write into a pipe whose reader has gone raises SIGPIPE, a write past the file-size limit
  // (ulimit -f) SIGXFSZ, and either ends a process that does not ignore it. The panel ignores
  // both for its whole life (main calls this first), so such a write fails with EPIPE or EFBIG
  // and stops the recording like any other failure.
  static void ignoreWriteSignals();

  // Appends to `path` (created when missing); the header goes in only when the file is empty,
  // and a file whose last line has no line break gets one first. `path` may hold bytes that
  // are not UTF-8 as localname::fromBytes() keeps them. A terminal (the polled port among them)
  // or a disk device is refused. On failure returns false, records nothing and reports failed().
  bool start(const QString &path);
  void stop();

  bool recording() const { return file_.isOpen(); }
  // The file being recorded into, or empty.
  QString fileName() const { return recording() ? path_ : QString(); }

  // One row; nothing while not recording.
  void record(const QDateTime &computerTime, const StatusReading &reading);

signals:
  // The recording started or stopped, by request or by a failure.
  void recordingChanged(bool recording);
  // The file could not be opened or written; the recording is off.
  void failed(const QString &message);

private:
  bool openForAppending(const QString &path, QString *reason);
  bool endLastLine(QString *reason);
  bool writeLine(const QByteArray &line, QString *reason);

  QFile file_;
  QString path_;  // as the user gave it (a file opened from its descriptor has no name)
};
