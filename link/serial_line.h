#pragma once
// The one object that owns the serial port. It opens it at 19200 8N1 without flow control,
// moves bytes, and handles every port error once: on a read, write or resource error (the
// cable pulled, the other end gone) it closes the port and reports `lost` a single time.

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>

class SerialLine : public QObject {
  Q_OBJECT

public:
  explicit SerialLine(QObject *parent = nullptr);
  ~SerialLine() override;

  // Opens `device` (a path such as /dev/ttyUSB0, or a system port name). On failure returns
  // false and puts a plain reason into `reason`.
  bool open(const QString &device, QString *reason);
  void close();
  bool isOpen() const;
  QString device() const { return device_; }

  void discardOutput();
  void discardInput();
  qint64 inBufferCount() const;
  bool output(const QByteArray &bytes);
  QByteArray input(qint64 maxBytes);

  // Why the port was lost, once `lost` has been reported.
  QString lostReason() const { return lostReason_; }

signals:
  void dataArrived();
  void lost(const QString &reason);

private:
  void onError(QSerialPort::SerialPortError error);
  void closeQuietly();

  QSerialPort port_;
  QString device_;
  QString lostReason_;
};
