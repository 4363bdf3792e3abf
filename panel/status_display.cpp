/*
 * Turns the last reply held in the shared state into what the panel shows. showStatus decodes
 * first and stops there if that fails; otherwise it stores each value in Module1 and writes the
 * boxes and bit colours from it. The two bit functions read the state alone, so a caller that has
 * just changed a port value can redraw its buttons without a reply.
 */
#include "panel/status_display.h"

#include <QCoreApplication>

#include "panel/design.h"
#include "panel/number_format.h"

namespace {

struct StatusDisplay {
  Q_DECLARE_TR_FUNCTIONS(StatusDisplay)
};

// The colour shows a bit to the eye; the accessible description tells a screen reader.
void colourBits(const Form1Controls &form, int firstButton, int value, const QColor &set) {
  const QString on = StatusDisplay::tr("on");
  const QString off = StatusDisplay::tr("off");
  for (int k = 0; k < 8; ++k) {
    // Bit k belongs to button firstButton + k: with firstButton 8 and value 0x81, buttons 8 and 15
    // take the set colour and the six between them the button face.
    ColourButton *button = form.Command1[firstButton + k];
    const bool isSet = (value & (1 << k)) != 0;
    button->setColour(isSet ? set : design::buttonFace());
    // An unchanged bit keeps its description, so repeated replies do not announce it again.
    if (button->accessibleDescription() != (isSet ? on : off))
      button->setAccessibleDescription(isSet ? on : off);
  }
}

void showClock(Module1 &state, const Form1Controls &form, const StatusReading &reading) {
  // Text the user has begun to type must survive the next reply.
  if (state.ClockEdited)
    return;
  showText(form.Text5[0], reading.date);
  showText(form.Text5[1], reading.time);
  state.ClockEdited = false;  // the assignments above raised the boxes' change events
}

} // namespace

void ShowOutputBits(const Module1 &state, const Form1Controls &form) {
  colourBits(form, 8, state.OutputPort, design::LightRed);
}

void ShowInputBits(const Module1 &state, const Form1Controls &form) {
  colourBits(form, 0, state.InputPort, design::LightBlue);
}

std::optional<StatusReading> showStatus(Module1 &state, const Form1Controls &form) {
  const std::optional<StatusReading> reading = decodeStatus(state.LastReply);
  if (!reading)
    return reading;

  state.OutputPort = reading->outputPort;
  showText(form.Text1[1], reading->outputHex);
  ShowOutputBits(state, form);

  state.InputPort = reading->inputPort;
  showText(form.Text1[0], reading->inputHex);
  ShowInputBits(state, form);

  state.CaptureA = reading->captureA;
  showText(form.Text10[0], numfmt::integer(state.CaptureA));
  showText(form.Text11[0], frequencyText(state.CaptureA));

  state.CaptureB = reading->captureB;
  showText(form.Text10[1], numfmt::integer(state.CaptureB));
  // The duty needs both captures, so CaptureA must already be this reply's value.
  showText(form.Text11[1], dutyText(state.CaptureA, state.CaptureB));

  for (int k = 0; k < 4; ++k) {
    state.AdValue[k] = reading->ad[k];
    showText(form.Text2[k], numfmt::integer(state.AdValue[k]));
    showText(form.Text3[k], voltsText(state.AdValue[k]));
  }

  showClock(state, form, *reading);
  return reading;
}
