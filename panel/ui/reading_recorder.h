#pragma once
// Writes one CSV row per decoded status reply into a file the user chose. Each row is written
// and flushed as it comes, so a crash loses at most the row under way. A file that cannot be
// opened or written stops the recording; the failure is reported once.

#include <QDateTime>
#include <QFile>
#include <QObject>
#include <QString>

#include "panel/core/status_decoder.h"

class ReadingRecorder : public QObject {
  Q_OBJECT

public:
  explicit ReadingRecorder(QObject *parent = nullptr);

  // Appends to `path` (created when missing); the header goes in only when the file is empty.
  // On failure returns false, records nothing and reports failed().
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
  bool writeLine(const QByteArray &line, QString *reason);

  QFile file_;
  QString path_;  // as the user gave it (a file opened from its descriptor has no name)
};
