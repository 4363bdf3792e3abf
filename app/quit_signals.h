#pragma once
// SIGTERM, SIGINT and SIGHUP end the panel the way closing its window does, so the loop stops,
// the port closes and its locks are given back before the process exits with status 0.
//
// The handler only writes the signal's number into a pipe, which is all a handler may safely
// do; a socket notifier reads it on the window's thread, where closing the window is safe.
// Unix only: elsewhere the object does nothing.

#include <QObject>

class QSocketNotifier;

class QuitSignals : public QObject {
  Q_OBJECT

public:
  // Takes the signals over before anything else happens, so that there is no moment at which
  // a signal kills a panel that holds a port: one that comes before a QuitSignals object
  // exists waits in the pipe for it. A signal the panel was started with ignored (nohup, a
  // shell's background job) stays ignored. The handlers stay until the process ends.
  static void installHandlers();

  // One at a time: the handlers write to the pipe of the one that exists.
  explicit QuitSignals(QObject *parent = nullptr);
  ~QuitSignals() override;

signals:
  void received(int signalNumber);

private:
  void readPending();

  QSocketNotifier *notifier_ = nullptr;
};
