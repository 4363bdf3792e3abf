#pragma once
// The traffic log written to a file as it happens (--log FILE): appended to, each line flushed
// as it comes. A file that cannot be opened or written stops this log, reported once; the
// polling goes on.

#include <QFile>
#include <QObject>
#include <QString>

struct TrafficLine;

class TrafficLogFile : public QObject {
  Q_OBJECT

public:
  explicit TrafficLogFile(QObject *parent = nullptr);

  // Opens `path` for appending and writes a line saying when this log began.
  bool start(const QString &path);
  bool writing() const { return file_.isOpen(); }
  QString fileName() const { return path_; }

  void write(const TrafficLine &line);

signals:
  void failed(const QString &message);

private:
  bool writeText(const QString &text, QString *reason);

  QFile file_;
  QString path_;
};
