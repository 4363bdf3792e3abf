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
  bool inject(const QByteArray &bytes);  // written at once, outside any reply; false if not all of it
  void hangUp();  // closes the master side: the panel's port sees the line go away

private:
  void onReadable();

  int master_ = -1;
  int slaveKeeper_ = -1;  // holds the slave open so the panel's close does not hang up the master
  QString device_;
  std::unique_ptr<QSocketNotifier> notifier_;
  QByteArray partial_;
  QList<QByteArray> commands_;
  Responder responder_;
};
