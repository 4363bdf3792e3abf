/*
 * Runs the client's end of a Telnet link as a state machine fed one byte at a time. receive()
 * passes each byte to byteIn(), which sorts serial data from commands and hands complete ones to
 * verb() or subnegotiation(). Agreement to COM-PORT-OPTION triggers askSettings(), and
 * comPortAnswer() checks the answers until the state turns Ready or Refused. The caller sends the
 * bytes from start() first, then whatever receive() adds to the reply, and passes outgoing serial
 * data through encode().
 */
#include "link/protocol/telnet.h"

namespace telnet {

namespace {

constexpr qsizetype LongestSubnegotiation = 64; // the longest COM-PORT-OPTION answer is 6 bytes
constexpr quint8 Cr = '\r';
constexpr quint8 Nul = 0;

bool weDo(quint8 opt) { return opt == option::Binary || opt == option::SuppressGoAhead || opt == option::ComPort; }
bool weLetThemDo(quint8 opt) { return opt == option::Binary || opt == option::SuppressGoAhead; }

void appendVerb(QByteArray &out, quint8 command, quint8 opt) {
  out.append(char(byte::Iac)).append(char(command)).append(char(opt));
}

void appendEscaped(QByteArray &out, quint8 c) {
  out.append(char(c));
  if (c == byte::Iac)
    out.append(char(byte::Iac));
}

// The value is escaped so that a 255 in it cannot be taken for the closing IAC SE. Baud rate 19200
// goes out as FF FA 2C 01 00 00 4B 00 FF F0.
void appendComPort(QByteArray &out, quint8 command, QByteArrayView value) {
  out.append(char(byte::Iac)).append(char(byte::Sb)).append(char(option::ComPort)).append(char(command));
  for (char c : value)
    appendEscaped(out, quint8(c));
  out.append(char(byte::Iac)).append(char(byte::Se));
}

quint32 bigEndian(QByteArrayView value) {
  quint32 number = 0;
  for (char c : value)
    number = (number << 8) | quint8(c);
  return number;
}

} // namespace

Session::Session(LineSettings settings) : settings_(settings) {}

QByteArray Session::start() {
  QByteArray out;
  for (quint8 opt : {option::Binary, option::SuppressGoAhead, option::ComPort}) {
    // Only an option still at No is offered. Asked records that an offer is out, so verb() takes
    // the server's agreement as the answer and sends nothing back.
    if (us_[opt] == Side::No) {
      us_[opt] = Side::Asked;
      appendVerb(out, byte::Will, opt);
    }
  }
  for (quint8 opt : {option::Binary, option::SuppressGoAhead}) {
    if (them_[opt] == Side::No) {
      them_[opt] = Side::Asked;
      appendVerb(out, byte::Do, opt);
    }
  }
  return out;
}

void Session::receive(QByteArrayView bytes, QByteArray &data, QByteArray &reply) {
  for (char c : bytes)
    byteIn(quint8(c), data, reply);
}

void Session::byteIn(quint8 c, QByteArray &data, QByteArray &reply) {
  switch (parse_) {
  // The CR itself was already passed on; only a NUL after it is dropped. Everything else is
  // handled as in Data, so CR IAC still starts a command and CR CR waits for a NUL again.
  case Parse::DataCr:
    parse_ = Parse::Data;
    if (c == Nul && !dataIsBinary())
      return; // CR NUL is a bare CR outside binary mode
    [[fallthrough]];
  case Parse::Data:
    if (c == byte::Iac) {
      parse_ = Parse::Iac;
    } else {
      data.append(char(c));
      if (c == Cr)
        parse_ = Parse::DataCr;
    }
    return;
  case Parse::Iac:
    if (c == byte::Iac) {
      data.append(char(c));
      parse_ = Parse::Data;
    } else if (c >= byte::Will) {
      // IAC was tested first, so this range is 251 to 254, the four verbs.
      verb_ = c;
      parse_ = Parse::Verb;
    } else if (c == byte::Sb) {
      sub_.clear();
      subOverflow_ = false;
      parse_ = Parse::Sub;
    } else {
      parse_ = Parse::Data; // NOP, GA, a stray SE or a byte no command: nothing for the data
    }
    return;
  case Parse::Verb:
    parse_ = Parse::Data;
    verb(verb_, c, reply);
    return;
  case Parse::Sub:
    // Bytes past the limit are still consumed, so an overlong subnegotiation does not spill into
    // the serial data; at its SE it is ignored whole.
    if (c == byte::Iac)
      parse_ = Parse::SubIac;
    else if (sub_.size() < LongestSubnegotiation)
      sub_.append(char(c));
    else
      subOverflow_ = true;
    return;
  case Parse::SubIac:
    if (c == byte::Iac) {
      parse_ = Parse::Sub;
      if (sub_.size() < LongestSubnegotiation)
        sub_.append(char(c));
      else
        subOverflow_ = true;
    } else if (c == byte::Se) {
      parse_ = Parse::Data;
      if (!subOverflow_)
        subnegotiation(reply);
    } else {
      // A server that forgot the SE: the subnegotiation ends here and the command is read.
      parse_ = Parse::Iac;
      byteIn(c, data, reply);
    }
    return;
  }
}

// Each side of each option changes only when asked to, and is answered only on a change, so
// two ends that offer at the same moment agree without a loop.
void Session::verb(quint8 command, quint8 opt, QByteArray &reply) {
  switch (command) {
  case byte::Do:
    if (us_[opt] == Side::Yes)
      break;
    if (weDo(opt)) {
      // From Asked, the DO accepts the client's own offer and needs no answer; from No, the server
      // spoke first and gets a WILL.
      if (us_[opt] == Side::No)
        appendVerb(reply, byte::Will, opt);
      us_[opt] = Side::Yes;
      if (opt == option::ComPort)
        askSettings(reply);
    } else {
      appendVerb(reply, byte::Wont, opt);
    }
    break;
  case byte::Dont:
    if (us_[opt] == Side::Yes)
      appendVerb(reply, byte::Wont, opt);
    us_[opt] = Side::No;
    break;
  case byte::Will:
    if (them_[opt] == Side::Yes)
      break;
    if (weLetThemDo(opt)) {
      if (them_[opt] == Side::No)
        appendVerb(reply, byte::Do, opt);
      them_[opt] = Side::Yes;
    } else {
      appendVerb(reply, byte::Dont, opt);
    }
    break;
  case byte::Wont:
    if (them_[opt] == Side::Yes)
      appendVerb(reply, byte::Dont, opt);
    them_[opt] = Side::No;
    break;
  default:
    break;
  }
  // Once start() has offered the option, only a DONT brings it back to No, so this catches the
  // server's refusal, even after the session was Ready. An earlier refusal keeps its reason.
  if (opt == option::ComPort && us_[opt] == Side::No && state_ != State::Refused) {
    state_ = State::Refused;
    refusal_ = Refusal{true, Setting::BaudRate, 0, 0};
  }
}

void Session::askSettings(QByteArray &reply) {
  // The flag is not reset, so the settings go out once even if the server withdraws the option and
  // agrees again.
  if (settingsAsked_)
    return;
  settingsAsked_ = true;
  const quint32 baud = settings_.baudRate;
  const char baudBytes[4] = {char(baud >> 24), char(baud >> 16), char(baud >> 8), char(baud)};
  appendComPort(reply, comport::SetBaudRate, QByteArrayView(baudBytes, 4));
  appendComPort(reply, comport::SetDataSize, QByteArrayView(QByteArray(1, char(settings_.dataBits))));
  appendComPort(reply, comport::SetParity, QByteArrayView(QByteArray(1, char(comport::ParityNone))));
  appendComPort(reply, comport::SetStopSize, QByteArrayView(QByteArray(1, char(settings_.stopBits))));
  appendComPort(reply, comport::SetControl, QByteArrayView(QByteArray(1, char(comport::NoFlowControl))));
}

// Only COM-PORT-OPTION's answers matter; any other option's subnegotiation, the server's
// signature and its line and modem state notices are read and left.
void Session::subnegotiation(QByteArray &reply) {
  if (sub_.size() < 2 || quint8(sub_[0]) != option::ComPort)
    return;
  const quint8 command = quint8(sub_[1]);
  const QByteArrayView value = QByteArrayView(sub_).sliced(2);
  // An empty value is the server's request; a signature with text goes on to comPortAnswer(),
  // which drops code 100.
  if (command == comport::ServerOffset + comport::Signature && value.isEmpty()) {
    appendComPort(reply, comport::Signature, "boardpanel"); // the server asks who we are
    return;
  }
  comPortAnswer(command, value);
}

void Session::comPortAnswer(quint8 command, QByteArrayView value) {
  if (!settingsAsked_ || state_ == State::Refused || command <= comport::ServerOffset)
    return;
  // Relies on Setting following the order of the command codes: 101 gives 0 (BaudRate), 105 gives
  // 4 (Control). The notices 106 and 107 give 5 and 6 and fail the range check.
  const int index = command - comport::ServerOffset - comport::SetBaudRate;
  if (index < 0 || index >= SettingCount)
    return;
  const auto setting = static_cast<Setting>(index);
  const qsizetype size = setting == Setting::BaudRate ? 4 : 1;
  if (value.size() != size)
    return;
  const quint32 got = bigEndian(value);
  // SET-CONTROL also carries the states of BREAK, DTR and RTS and inbound flow control: only
  // an outbound flow control value (1 to 3) answers what was asked.
  if (setting == Setting::Control && (got < 1 || got > 3))
    return;
  // The first matching answer settles a setting; later ones change neither answered_ nor the
  // state.
  if (confirmed_[index])
    return;
  answered_[index] = got;
  if (got != asked(setting)) {
    state_ = State::Refused;
    refusal_ = Refusal{false, setting, asked(setting), got};
    return;
  }
  confirmed_[index] = true;
  // Tests for an empty optional, not for the value inside: BaudRate is 0 but still counts as
  // unconfirmed.
  if (!unconfirmed())
    state_ = State::Ready;
}

quint32 Session::asked(Setting setting) const {
  switch (setting) {
  case Setting::BaudRate:
    return settings_.baudRate;
  case Setting::DataSize:
    return settings_.dataBits;
  case Setting::Parity:
    return comport::ParityNone;
  case Setting::StopSize:
    return settings_.stopBits;
  case Setting::Control:
    return comport::NoFlowControl;
  }
  return 0;
}

std::optional<Setting> Session::unconfirmed() const {
  for (int i = 0; i < SettingCount; ++i)
    if (!confirmed_[i])
      return static_cast<Setting>(i);
  return std::nullopt;
}

QByteArray Session::encode(QByteArrayView data) const {
  // Outgoing data depends on us_, while byteIn() looks at them_: BINARY is agreed for each
  // direction separately. Without it, 0D FF becomes 0D 00 FF FF.
  const bool binary = us_[option::Binary] == Side::Yes;
  QByteArray out;
  out.reserve(data.size() + 4);
  for (char c : data) {
    appendEscaped(out, quint8(c));
    if (!binary && quint8(c) == Cr)
      out.append(char(Nul));
  }
  return out;
}

QByteArray Session::purgeReceiveBuffer() {
  QByteArray out;
  // Already framed, so it must not pass through encode(), which would double its IACs. The
  // server's answer, code 112, gives index 11 in comPortAnswer() and is ignored.
  appendComPort(out, comport::PurgeData, QByteArrayView(QByteArray(1, char(comport::PurgeReceiveBuffer))));
  return out;
}

} // namespace telnet
