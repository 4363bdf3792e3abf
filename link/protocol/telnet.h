#pragma once
// The client's side of a Telnet connection to a serial port shared over the network, with the
// COM-PORT-OPTION of RFC 2217 that sets the remote line (baud rate, data bits, parity, stop bits,
// flow control). Bytes in, bytes and state out: it never sees a socket, and any byte stream,
// however broken or cut into pieces, has a defined reading.
//
// The client offers BINARY both ways, SUPPRESS-GO-AHEAD and COM-PORT-OPTION, refuses every other
// option, and once the server has agreed to COM-PORT-OPTION asks for the line's settings. The
// session is ready when the server has confirmed each of them; it is refused when the server
// refuses the option or answers another value.

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

#include <array>
#include <optional>

namespace telnet {

namespace byte {
inline constexpr quint8 Se = 240;
inline constexpr quint8 Sb = 250;
inline constexpr quint8 Will = 251;
inline constexpr quint8 Wont = 252;
inline constexpr quint8 Do = 253;
inline constexpr quint8 Dont = 254;
inline constexpr quint8 Iac = 255;
} // namespace byte

namespace option {
inline constexpr quint8 Binary = 0;
inline constexpr quint8 Echo = 1;
inline constexpr quint8 SuppressGoAhead = 3;
inline constexpr quint8 ComPort = 44;
} // namespace option

// COM-PORT-OPTION commands, client to server; the server answers with the same code + 100.
namespace comport {
inline constexpr quint8 Signature = 0;
inline constexpr quint8 SetBaudRate = 1;
inline constexpr quint8 SetDataSize = 2;
inline constexpr quint8 SetParity = 3;
inline constexpr quint8 SetStopSize = 4;
inline constexpr quint8 SetControl = 5;
inline constexpr quint8 NotifyLineState = 6;
inline constexpr quint8 NotifyModemState = 7;
inline constexpr quint8 PurgeData = 12;
inline constexpr quint8 ServerOffset = 100;
inline constexpr quint8 ParityNone = 1;
inline constexpr quint8 NoFlowControl = 1;
inline constexpr quint8 PurgeReceiveBuffer = 1; // the access server's buffer of bytes from the device
} // namespace comport

// The settings the client asks for, in the order it asks.
enum class Setting { BaudRate, DataSize, Parity, StopSize, Control };
inline constexpr int SettingCount = 5;

struct LineSettings {
  quint32 baudRate = 19200;
  quint8 dataBits = 8;
  quint8 stopBits = 1; // parity none and no flow control are fixed
};

class Session {
public:
  enum class State { Negotiating, Ready, Refused };
  // Why a session was refused.
  struct Refusal {
    bool optionRefused = false;          // the server does not do COM-PORT-OPTION
    Setting setting = Setting::BaudRate; // else: the setting answered with another value
    quint32 asked = 0;
    quint32 answered = 0;
  };

  explicit Session(LineSettings settings = {});

  // The client's offers, sent as soon as the connection is up.
  QByteArray start();

  // Reads bytes from the server: the serial data among them is appended to `data`, what the
  // client must send back (answers to the server's offers, the settings) to `reply`.
  void receive(QByteArrayView bytes, QByteArray &data, QByteArray &reply);

  // Serial data as it goes to the server: IAC doubled, and a CR followed by NUL while BINARY
  // has not been agreed for the client's side.
  QByteArray encode(QByteArrayView data) const;

  // Asks the server to drop what it has received from the device and not yet sent.
  static QByteArray purgeReceiveBuffer();

  State state() const { return state_; }
  const Refusal &refusal() const { return refusal_; }
  // The first setting the server has not confirmed yet, while negotiating.
  std::optional<Setting> unconfirmed() const;
  // Whether the server has agreed to COM-PORT-OPTION, i.e. speaks RFC 2217 at all.
  bool comPortAgreed() const { return us_[option::ComPort] == Side::Yes; }
  // The values the server answered, as it reported them.
  quint32 answered(Setting setting) const { return answered_[static_cast<int>(setting)]; }
  quint32 asked(Setting setting) const;

private:
  enum class Side : quint8 { No, Asked, Yes };
  enum class Parse : quint8 { Data, DataCr, Iac, Verb, Sub, SubIac };

  void byteIn(quint8 c, QByteArray &data, QByteArray &reply);
  void verb(quint8 command, quint8 opt, QByteArray &reply);
  void subnegotiation(QByteArray &reply);
  void comPortAnswer(quint8 command, QByteArrayView value);
  void askSettings(QByteArray &reply);
  bool dataIsBinary() const { return them_[option::Binary] == Side::Yes; }

  LineSettings settings_;
  State state_ = State::Negotiating;
  Refusal refusal_;
  Parse parse_ = Parse::Data;
  quint8 verb_ = 0;
  QByteArray sub_; // the subnegotiation under way, IAC undoubled, at most a few dozen bytes
  bool subOverflow_ = false;
  bool settingsAsked_ = false;
  std::array<Side, 256> us_{};   // options the client performs
  std::array<Side, 256> them_{}; // options the server performs
  std::array<bool, SettingCount> confirmed_{};
  std::array<quint32, SettingCount> answered_{};
};

} // namespace telnet
