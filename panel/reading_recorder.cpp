#include "panel/reading_recorder.h"

#include "panel/reading_csv.h"

ReadingRecorder::ReadingRecorder(QObject *parent) : QObject(parent) {}

bool ReadingRecorder::start(const QString &path) {
  stop();
  file_.setFileName(path);
  QString reason;
  const bool opened = file_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered);
  if (!opened)
    reason = file_.errorString();
  if (!opened || (file_.size() == 0 && !writeLine(csv::header(), &reason))) {
    file_.close();
    emit failed(tr("Cannot record into %1: %2").arg(path, reason));
    return false;
  }
  emit recordingChanged(true);
  return true;
}

void ReadingRecorder::stop() {
  if (!recording())
    return;
  file_.close();
  emit recordingChanged(false);
}

void ReadingRecorder::record(const QDateTime &computerTime, const StatusReading &reading) {
  QString reason;
  if (!recording() || writeLine(csv::row(computerTime, reading), &reason))
    return;
  file_.close();
  emit recordingChanged(false);
  emit failed(tr("Recording into %1 stopped: %2").arg(file_.fileName(), reason));
}

bool ReadingRecorder::writeLine(const QByteArray &line, QString *reason) {
  // Unbuffered: the line goes to the system at once, nothing waits in the process.
  const qint64 before = file_.size();
  if (file_.write(line) == line.size() && file_.flush())
    return true;
  // Leave whole rows only: take back the part of the line that got in.
  *reason = file_.errorString();
  if (!file_.isSequential())
    file_.resize(before);
  return false;
}
