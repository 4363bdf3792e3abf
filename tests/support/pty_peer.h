#pragma once
// The far end of a real pseudo-terminal, scripted by a test: it collects the command lines
// the panel sends and answers each with pieces written after chosen delays.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <functional>
#include <memory>

struct Piece {
  int delayMs;       // after the command's CR arrived
  QByteArray bytes;
};

class PtyPeer : public QObject {
  Q_OBJECT

public:
  using Responder = std::function<QList<Piece>(const QByteArray &command)>;

  PtyPeer();
  ~PtyPeer() override;

  bool isValid() const { return master_ >= 0; }
  QString device() const { return device_; }
  void setResponder(Responder responder) { responder_ = std::move(responder); }
  QList<QByteArray> commands() const { return commands_; }
  // Written at once, outside any reply, as far as the pty takes it; the rest as it has room.
  // False when the pty is closed or the write fails.
  bool inject(const QByteArray &bytes);
  void hangUp();  // closes the master side: the panel's port sees the line go away

private:
  void onReadable();
  bool writeUnsent();

  int master_ = -1;
  int slaveKeeper_ = -1;  // holds the slave open so the panel's close does not hang up the master
  QString device_;
  std::unique_ptr<QSocketNotifier> notifier_;
  std::unique_ptr<QSocketNotifier> writer_;  // while bytes wait for room in the pty
  QByteArray unsent_;
  QByteArray partial_;
  QList<QByteArray> commands_;
  Responder responder_;
};
