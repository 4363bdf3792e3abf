#pragma once
// The traffic log of the panel: every command that goes out and every reply that comes in is
// kept (TrafficLog), written to a file when one was asked for (--log FILE), and shown in a
// window opened from the context menu, Ctrl+L or --log-window. With the window closed and no
// file, a line costs one entry in the ring.

#include <QAction>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QObject>
#include <QPointer>

#include "panel/core/traffic_log.h"
#include "panel/ui/traffic_log_file.h"
#include "panel/ui/traffic_log_window.h"

class TrafficMonitor : public QObject {
  Q_OBJECT

public:
  // `window` is the panel's: it gets the shortcut and parents the log's window and messages.
  explicit TrafficMonitor(QWidget *window);
  ~TrafficMonitor() override;

  void commandSent(const QString &command, const QByteArray &bytes);
  void replyReceived(const QString &reply, const QByteArray &bytes);

  // Writes every line from now on into `path` too; a failure says so in a message.
  bool startFile(const QString &path);
  void showWindow();

  QAction &logAction() { return logAction_; }
  const TrafficLog &log() const { return log_; }
  const TrafficLogFile &file() const { return file_; }
  TrafficLogWindow *window() const { return logWindow_; }
  QMessageBox *message() const { return message_; }

private:
  void add(TrafficLine::Direction direction, const QString &text, const QByteArray &bytes, bool poll);
  void showFailure(const QString &text);

  QWidget *window_;
  TrafficLog log_;
  TrafficLogFile file_;
  QElapsedTimer clock_;
  bool polling_ = false;   // the last command was the status request
  QAction logAction_;
  QPointer<TrafficLogWindow> logWindow_;
  QPointer<QMessageBox> message_;
};
