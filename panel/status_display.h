#pragma once
// Shows the board's status in the panel.

#include "panel/form1_controls.h"
#include "panel/module1.h"
#include "panel/status_decoder.h"

// Puts `text` into the box only when it differs: the poll repeats most readings, and an
// identical setText would still lay the text out and repaint it.
void ShowText(QLineEdit *box, const QString &text);

// Colours the output-bit buttons Command1(8..15) from OutputPort.
void ShowOutputBits(const Module1 &state, const Form1Controls &form);
// Colours the input-bit buttons Command1(0..7) from InputPort.
void ShowInputBits(const Module1 &state, const Form1Controls &form);

// Decodes LastReply into the state and the panel when it is a status reply; otherwise
// changes nothing.
void ShowStatus(Module1 &state, const Form1Controls &form);
