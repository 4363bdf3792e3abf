#include "panel/status_display.h"

#include "panel/design.h"
#include "panel/number_format.h"

namespace {

void colourBits(const Form1Controls &form, int firstButton, int value, const QColor &set) {
  for (int k = 0; k < 8; ++k)
    design::setButtonColour(form.Command1[firstButton + k], (value & (1 << k)) ? set : design::buttonFace());
}

void showClock(Module1 &state, const Form1Controls &form, const StatusReading &reading) {
  if (state.ClockEdited)
    return;
  form.Text5[0]->setText(reading.date);
  form.Text5[1]->setText(reading.time);
  state.ClockEdited = false;  // the assignments above raised the boxes' change events
}

} // namespace

void ShowOutputBits(const Module1 &state, const Form1Controls &form) {
  colourBits(form, 8, state.OutputPort, design::LightRed);
}

void ShowInputBits(const Module1 &state, const Form1Controls &form) {
  colourBits(form, 0, state.InputPort, design::LightBlue);
}

void ShowStatus(Module1 &state, const Form1Controls &form) {
  const std::optional<StatusReading> reading = decodeStatus(state.LastReply);
  if (!reading)
    return;

  state.OutputPort = reading->outputPort;
  form.Text1[1]->setText(reading->outputHex);
  ShowOutputBits(state, form);

  state.InputPort = reading->inputPort;
  form.Text1[0]->setText(reading->inputHex);
  ShowInputBits(state, form);

  state.CaptureA = reading->captureA;
  form.Text10[0]->setText(numfmt::integer(state.CaptureA));
  form.Text11[0]->setText(frequencyText(state.CaptureA));

  state.CaptureB = reading->captureB;
  form.Text10[1]->setText(numfmt::integer(state.CaptureB));
  form.Text11[1]->setText(dutyText(state.CaptureA, state.CaptureB));

  for (int k = 0; k < 4; ++k) {
    state.AdValue[k] = reading->ad[k];
    form.Text2[k]->setText(numfmt::integer(state.AdValue[k]));
    form.Text3[k]->setText(voltsText(state.AdValue[k]));
  }

  showClock(state, form, *reading);
}
