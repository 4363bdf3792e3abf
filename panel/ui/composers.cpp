/*
 * Turns a click or an edit into one command text, taken from the boxes as they are at that moment,
 * and leaves it in PendingCommand. Only the output-bit click also updates the port value and the
 * panel at once.
 */
#include "panel/ui/composers.h"

#include "link/protocol/protocol.h"
#include "panel/core/number_reader.h"
#include "panel/ui/status_display.h"

void toggleOutputBit(Module1 &state, const Form1Controls &form, int index) {
  if (index < 8 || index > 15)
    return;
  // Index 15 gives the mask 1 << 7, so 0x01 becomes 0x81, and a second click restores it.
  state.OutputPort = static_cast<std::int16_t>(state.OutputPort ^ (1 << (index - 8)));
  ShowOutputBits(state, form);
  form.Text1[1]->setText(protocol::twoHex(state.OutputPort));
  state.PendingCommand = protocol::outputPortCommand(form.Text1[1]->text());
}

void composeClockSet(Module1 &state, const Form1Controls &form) {
  state.PendingCommand = protocol::clockSetCommand(form.Text5[0]->text(), form.Text5[1]->text());
}

void composeLcdText(Module1 &state, const Form1Controls &form) {
  state.PendingCommand = protocol::lcdCommand(form.Text4[0]->text(), form.Text4[1]->text());
}

void composeTimerConstant(Module1 &state, const Form1Controls &form, int index) {
  const std::optional<std::uint8_t> value = numread::timerConstant(form.Text9[index]->text());
  if (!value)
    return;
  state.PendingCommand = protocol::timerConstantCommand(index == 0 ? u'B' : u'A', *value);
}
