// The Telnet and RFC 2217 codec, telnet::Session.
//
// The input is used two ways. As bytes from a server, cut into segments where its first byte
// says, fed to a fresh session and to one that has agreed with a server: nothing crashes, no
// more data comes out than went in, a stream without IAC is all data in binary mode, and a
// refused session stays refused. As serial data: what one end encodes, an end in the same mode
// decodes back unchanged, however it is cut.

#include "fuzz/fuzz_support.h"

#include "link/protocol/telnet.h"

#include <QByteArray>

#include <cstdint>

namespace {

using telnet::Session;

std::string bytesOf(const QByteArray &bytes) {
  return fuzz::showBytes(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// The session after ser2net's opening and its answers to the five settings.
Session agreedSession() {
  Session session;
  session.start();
  QByteArray data;
  QByteArray reply;
  session.receive(QByteArray::fromHex("fffb03fffd03fffb01fffe01fffd00fffb00fffd2c"
                                      "fffa2c6500004b00fff0fffa2c6608fff0fffa2c6701fff0"
                                      "fffa2c6801fff0fffa2c6901fff0"),
                  data, reply);
  FUZZ_CHECK(session.state() == Session::State::Ready, std::string("ser2net's opening did not agree"));
  return session;
}

// Feeds `bytes` in segments of the lengths `cuts` gives in turn (1 to 16 bytes).
QByteArray feed(Session &session, const QByteArray &bytes, std::uint8_t cuts, QByteArray &reply) {
  QByteArray data;
  qsizetype at = 0;
  int turn = 0;
  while (at < bytes.size()) {
    const qsizetype length = 1 + ((cuts >> (turn++ % 8)) & 0x0F);
    session.receive(QByteArrayView(bytes).sliced(at, std::min(length, bytes.size() - at)), data, reply);
    at += length;
  }
  return data;
}

void checkDecode(Session session, const QByteArray &bytes, std::uint8_t cuts, bool binary) {
  const Session::State before = session.state();
  QByteArray reply;
  const QByteArray data = feed(session, bytes, cuts, reply);
  FUZZ_CHECK(data.size() <= bytes.size(), "more data than bytes: " + bytesOf(bytes));
  if (binary && !bytes.contains(char(0xFF)))
    FUZZ_CHECK(data == bytes, "data without IAC changed: " + bytesOf(bytes) + " -> " + bytesOf(data));
  if (before == Session::State::Refused)
    FUZZ_CHECK(session.state() == Session::State::Refused, std::string("a refused session recovered"));
  // Whatever the session answers is a well-formed Telnet stream of commands only.
  Session listener = agreedSession();
  QByteArray heard;
  QByteArray ignored;
  listener.receive(reply, heard, ignored);
  FUZZ_CHECK(heard.isEmpty(), "the reply carries data: " + bytesOf(reply));
}

void checkRoundTrip(const Session &sender, const Session &receiver, const QByteArray &data, std::uint8_t cuts) {
  const QByteArray encoded = sender.encode(data);
  Session copy = receiver;
  QByteArray reply;
  const QByteArray back = feed(copy, encoded, cuts, reply);
  FUZZ_CHECK(back == data, "round trip: " + bytesOf(data) + " -> " + bytesOf(encoded) + " -> " + bytesOf(back));
  FUZZ_CHECK(reply.isEmpty(), "encoded data made the receiver answer: " + bytesOf(reply));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *bytes, std::size_t size) {
  if (size == 0)
    return 0;
  const std::uint8_t cuts = bytes[0];
  const QByteArray input(reinterpret_cast<const char *>(bytes + 1), static_cast<qsizetype>(size - 1));

  static const Session agreed = agreedSession();
  Session fresh;
  fresh.start();
  checkDecode(fresh, input, cuts, false);
  checkDecode(agreed, input, cuts, true);

  checkRoundTrip(agreed, agreed, input, cuts);
  checkRoundTrip(Session(), Session(), input, cuts);
  return 0;
}
