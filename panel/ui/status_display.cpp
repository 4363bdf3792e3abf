#include "panel/ui/status_display.h"

#include <optional>
#include <utility>

#include "panel/ui/design.h"
#include "panel/core/number_format.h"

namespace {

// The colour shows a bit to the eye; the accessible description tells a screen reader.
void colourBits(const Form1Controls &form, int firstButton, int value, const QColor &set) {
  //: A bit button's state, read out by a screen reader after the button's name ("Output bit 3").
  const QString on = StatusDisplay::tr("on");
  //: A bit button's state, read out by a screen reader after the button's name ("Output bit 3").
  const QString off = StatusDisplay::tr("off");
  const QColor clear = design::buttonFace();
  for (int k = 0; k < 8; ++k) {
    ColourButton *button = form.Command1[firstButton + k];
    const bool isSet = (value & (1 << k)) != 0;
    button->setColour(isSet ? set : clear);
    button->setBitSet(isSet);
    if (button->accessibleDescription() != (isSet ? on : off))
      button->setAccessibleDescription(isSet ? on : off);
  }
}

// `shown`, when given, is a reading the panel is known to show exactly: what equals it is left
// as it is, without even reading the box.
void showClock(Module1 &state, const Form1Controls &form, const StatusReading &reading, const StatusReading *shown) {
  if (state.ClockEdited)
    return;
  if (!shown || shown->date != reading.date)
    showText(form.Text5[0], reading.date);
  if (!shown || shown->time != reading.time)
    showText(form.Text5[1], reading.time);
  state.ClockEdited = false;  // the assignments above raised the boxes' change events
}

void showPorts(Module1 &state, const Form1Controls &form, const StatusReading &reading, const StatusReading *shown) {
  state.OutputPort = reading.outputPort;
  if (!shown || shown->outputHex != reading.outputHex)
    showText(form.Text1[1], reading.outputHex);
  if (!shown || shown->outputPort != reading.outputPort)
    ShowOutputBits(state, form);

  state.InputPort = reading.inputPort;
  if (!shown || shown->inputHex != reading.inputHex)
    showText(form.Text1[0], reading.inputHex);
  if (!shown || shown->inputPort != reading.inputPort)
    ShowInputBits(state, form);
}

void showCaptures(Module1 &state, const Form1Controls &form, const StatusReading &reading, const StatusReading *shown) {
  const bool aChanged = !shown || shown->captureA != reading.captureA;
  const bool bChanged = !shown || shown->captureB != reading.captureB;
  state.CaptureA = reading.captureA;
  state.CaptureB = reading.captureB;
  if (aChanged) {
    showText(form.Text10[0], numfmt::integer(state.CaptureA));
    showText(form.Text11[0], frequencyText(state.CaptureA));
  }
  if (bChanged)
    showText(form.Text10[1], numfmt::integer(state.CaptureB));
  if (aChanged || bChanged)
    showText(form.Text11[1], dutyText(state.CaptureA, state.CaptureB));
}

void showConverter(Module1 &state, const Form1Controls &form, const StatusReading &reading, const StatusReading *shown) {
  for (std::size_t k = 0; k < 4; ++k) {
    state.AdValue[k] = reading.ad[k];
    if (shown && shown->ad[k] == reading.ad[k])
      continue;
    showText(form.Text2[k], numfmt::integer(state.AdValue[k]));
    showText(form.Text3[k], voltsText(state.AdValue[k]));
  }
}

void showReading(Module1 &state, const Form1Controls &form, const StatusReading &reading, const StatusReading *shown) {
  showPorts(state, form, reading, shown);
  showCaptures(state, form, reading, shown);
  showConverter(state, form, reading, shown);
  showClock(state, form, reading, shown);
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
  if (reading)
    showReading(state, form, *reading, nullptr);
  return reading;
}

StatusDisplay::StatusDisplay(Module1 &state, const Form1Controls &form, QObject *parent)
    : QObject(parent), state_(state), form_(form) {}

void StatusDisplay::show(const StatusReading &reading) {
  if (!watching_)
    watchBoxes();
  const bool lastIsShown = reading_ && current_ && !state_.ClockEdited && showsInState(*reading_);
  if (lastIsShown && reading == *reading_)
    return;  // the same reading again: nothing to write
  // Most new readings differ from the last in a field or two (the clock's seconds): when the
  // panel still shows the last reading, only what differs from it is written.
  const std::optional<StatusReading> last = std::exchange(reading_, reading);
  showReading(state_, form_, reading, lastIsShown ? &*last : nullptr);
  // Set after the writes, which raise change events. A clock left alone while it was being
  // edited is not what the reply says.
  current_ = !state_.ClockEdited;
}

bool StatusDisplay::showsInState(const StatusReading &r) const {
  return state_.OutputPort == r.outputPort && state_.InputPort == r.inputPort && state_.CaptureA == r.captureA &&
         state_.CaptureB == r.captureB && state_.AdValue == r.ad;
}

// The boxes a status reply writes; the window is built by the time the first reply comes.
void StatusDisplay::watchBoxes() {
  watching_ = true;
  for (QLineEdit *box : design::replyBoxes(form_))
    connect(box, &QLineEdit::textChanged, this, [this] { current_ = false; });
}
