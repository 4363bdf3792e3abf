#pragma once
// Runs the simulated board for a test: starts build/boardpanel-sim with options, learns the pty it
// made, and collects the commands it reports receiving.

#include <QProcess>
#include <QString>
#include <QStringList>

class SimProcess {
public:
  explicit SimProcess(QStringList options = {});
  ~SimProcess();
  SimProcess(const SimProcess &) = delete;
  SimProcess &operator=(const SimProcess &) = delete;

  // Starts the board and waits for its device path. False if it did not come up.
  bool start();
  void stop();
  QString device() const { return device_; }
  QProcess &process() { return process_; }

  // Commands the board has received so far, without their CR, oldest first.
  QStringList commands();
  // Waits (handling events) until the board has received `count` commands in all.
  bool waitForCommands(int count, int timeoutMs = 3000);
  // Every line the board printed after its device path.
  QStringList lines();

private:
  void takeOutput();

  QStringList options_;
  QProcess process_;
  QString device_;
  QByteArray pending_;
  QStringList lines_;
};

// True when nothing holds the device any more: it opens again at once.
bool deviceIsFree(const QString &device);

// The path of the boardpanel-sim binary (BOARDPANEL_SIM in the environment, set by ctest).
QString boardpanelSimPath();
