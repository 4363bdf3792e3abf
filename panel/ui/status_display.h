#pragma once
// Shows the board's status in the panel.

#include <QObject>
#include <QString>
#include <optional>

#include "panel/ui/form1_controls.h"
#include "panel/core/module1.h"
#include "panel/core/status_decoder.h"

// Colours the output-bit buttons Command1(8..15) from OutputPort.
void ShowOutputBits(const Module1 &state, const Form1Controls &form);
// Colours the input-bit buttons Command1(0..7) from InputPort.
void ShowInputBits(const Module1 &state, const Form1Controls &form);

// Decodes LastReply into the state and the panel when it is a status reply, and returns the
// reading shown; otherwise changes nothing and returns nothing.
std::optional<StatusReading> showStatus(Module1 &state, const Form1Controls &form);

// Shows each status reading of one window, writing only what the panel does not show already.
// While nothing else has changed the panel since the last reading (a box typed into or
// written, a port or value of the state changed, the clock boxes left alone while being
// edited), a reading identical to the last one writes nothing, and one that differs writes
// only the fields that differ; otherwise the whole reading is written. At rest a board repeats
// its reply for the whole second between two clock ticks.
class StatusDisplay : public QObject {
  Q_OBJECT

public:
  StatusDisplay(Module1 &state, const Form1Controls &form, QObject *parent = nullptr);

  // Puts `reading` into the state and the panel, as showStatus does for a decoded reply.
  void show(const StatusReading &reading);

private:
  bool showsInState(const StatusReading &reading) const;
  void watchBoxes();

  Module1 &state_;
  const Form1Controls &form_;
  std::optional<StatusReading> reading_;   // the reading last shown
  bool current_ = false;                   // the panel still shows exactly that
  bool watching_ = false;
};
