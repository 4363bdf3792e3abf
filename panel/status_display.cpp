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
  ShowText(form.Text5[0], reading.date);
  ShowText(form.Text5[1], reading.time);
  state.ClockEdited = false;  // the assignments above raised the boxes' change events
}

} // namespace

void ShowText(QLineEdit *box, const QString &text) {
  if (box->text() != text)
    box->setText(text);
}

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
  ShowText(form.Text1[1], reading->outputHex);
  ShowOutputBits(state, form);

  state.InputPort = reading->inputPort;
  ShowText(form.Text1[0], reading->inputHex);
  ShowInputBits(state, form);

  state.CaptureA = reading->captureA;
  ShowText(form.Text10[0], numfmt::integer(state.CaptureA));
  ShowText(form.Text11[0], frequencyText(state.CaptureA));

  state.CaptureB = reading->captureB;
  ShowText(form.Text10[1], numfmt::integer(state.CaptureB));
  ShowText(form.Text11[1], dutyText(state.CaptureA, state.CaptureB));

  for (int k = 0; k < 4; ++k) {
    state.AdValue[k] = reading->ad[k];
    ShowText(form.Text2[k], numfmt::integer(state.AdValue[k]));
    ShowText(form.Text3[k], voltsText(state.AdValue[k]));
  }

  showClock(state, form, *reading);
}
