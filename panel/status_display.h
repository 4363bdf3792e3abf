#pragma once
// Shows the board's status in the panel.

#include "panel/form1_controls.h"
#include "panel/module1.h"
#include "panel/status_decoder.h"

// Colours the output-bit buttons Command1(8..15) from OutputPort.
void ShowOutputBits(const Module1 &state, const Form1Controls &form);
// Colours the input-bit buttons Command1(0..7) from InputPort.
void ShowInputBits(const Module1 &state, const Form1Controls &form);

// Decodes LastReply into the state and the panel when it is a status reply, and returns the
// reading shown; otherwise changes nothing and returns nothing.
std::optional<StatusReading> showStatus(Module1 &state, const Form1Controls &form);
