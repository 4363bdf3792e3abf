#pragma once
// The panel's window: owns the controls, the shared state and the polling loop, routes each
// control's events to the procedure that handles it, and shows what the loop reports. It is the
// only place that touches Start, the port chooser, TX and RX.

#include <QWidget>

#include "panel/ui/form1_controls.h"
#include "link/polling/polling_loop.h"
#include "panel/core/module1.h"
#include "panel/ui/plot_and_record.h"
#include "panel/ui/status_display.h"
#include "panel/ui/traffic_monitor.h"

class Form1 : public QWidget {
  Q_OBJECT

public:
  explicit Form1(QWidget *parent = nullptr);

  const Form1Controls &controls() const { return controls_; }
  Module1 &state() { return state_; }
  PollingLoop &loop() { return loop_; }
  // The plot and the recording, beside the designed window.
  PlotAndRecord &plotAndRecord() { return *plotAndRecord_; }
  // The log of every line sent and received.
  TrafficMonitor &traffic() { return *traffic_; }
  // Hands every reading and the polling's start and stop to the broker; shows it in the menu.
  void publishTo(publish::MqttPublisher &publisher);

protected:
  void closeEvent(QCloseEvent *event) override;
  void contextMenuEvent(QContextMenuEvent *event) override;

private:
  void connectHandlers();
  void connectLoop();
  void fillClockFromComputer();
  void onStartClicked();

  Module1 state_;
  Form1Controls controls_;
  PollingLoop loop_{state_};
  StatusDisplay *display_ = nullptr;
  PlotAndRecord *plotAndRecord_ = nullptr;
  TrafficMonitor *traffic_ = nullptr;
  bool closeWhenIdle_ = false;
};
