#pragma once
// The user's actions that compose a command for the loop to send. None of them touches the
// serial port; each replaces whatever waits in PendingCommand.

#include "panel/ui/form1_controls.h"
#include "panel/core/module1.h"

// Click of Command1(index): 8..15 flip output bit index-8; 0..7 (the input indicators) do nothing.
void toggleOutputBit(Module1 &state, const Form1Controls &form, int index);
// Click of SET: "*C yymmdd hhmmss" from the date and time boxes as they stand.
void composeClockSet(Module1 &state, const Form1Controls &form);
// Click of the LCD button: the two lines padded and cut to 16 characters.
void composeLcdText(Module1 &state, const Form1Controls &form);
// Change of Text9(index): 0 composes "*B", 1 composes "*A". A text whose number overflows
// composes nothing.
void composeTimerConstant(Module1 &state, const Form1Controls &form, int index);
