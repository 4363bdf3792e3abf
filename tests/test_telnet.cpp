// The Telnet and RFC 2217 codec: what the client answers to a server's offers, the line settings
// asked and checked, IAC in data both ways, and the server's notices read and left. ser2net's own
// opening bytes (as it sends them) stand for the server.

#include <QTest>

#include "link/protocol/telnet.h"

using telnet::Session;
using telnet::Setting;

namespace {

// fromHex skips characters that are not hex digits, so a mistyped digit shortens or shifts the
// bytes rather than raising an error.
QByteArray hex(const char *text) { return QByteArray::fromHex(text); }

// ser2net's RFC 2217 accepter, at once on connect: WILL SGA, DO SGA, WILL ECHO, DONT ECHO,
// DO BINARY, WILL BINARY, DO COM-PORT-OPTION.
const QByteArray Ser2netOpening = hex("fffb03fffd03fffb01fffe01fffd00fffb00fffd2c");
// The client's answer to it: DONT ECHO, then the five settings.
const QByteArray AnswerToOpening = hex("fffe01"
                                       "fffa2c0100004b00fff0" // SET-BAUDRATE 19200
                                       "fffa2c0208fff0"       // SET-DATASIZE 8
                                       "fffa2c0301fff0"       // SET-PARITY NONE
                                       "fffa2c0401fff0"       // SET-STOPSIZE 1
                                       "fffa2c0501fff0");     // SET-CONTROL no flow control
// ser2net's answers to the five settings, as it sends them.
const QByteArray Ser2netAnswers = hex("fffa2c6500004b00fff0"
                                      "fffa2c6608fff0"
                                      "fffa2c6701fff0"
                                      "fffa2c6801fff0"
                                      "fffa2c6901fff0");

// Both arrays grow from one segment to the next, so a test compares the totals and not what each
// receive call gave.
struct Out {
  QByteArray data;
  QByteArray reply;
};

// The session is taken by reference: whatever it holds back at the end of one segment, such as a
// lone FF, is still there for the next one and for a later feed.
Out feed(Session &session, const QByteArrayList &segments) {
  Out out;
  for (const QByteArray &segment : segments)
    session.receive(segment, out.data, out.reply);
  return out;
}

// Every way to cut `bytes` in two.
QList<QByteArrayList> everySplit(const QByteArray &bytes) {
  QList<QByteArrayList> splits;
  // The bound is inclusive, so the first and last cuts leave one side empty. Two bytes "ab" give
  // three splits: "" and "ab", "a" and "b", "ab" and "".
  for (qsizetype at = 0; at <= bytes.size(); ++at)
    splits << QByteArrayList{bytes.left(at), bytes.mid(at)};
  return splits;
}

// The opening has to come before the answers, since it is what makes the client ask for its
// settings. What the client sends meanwhile is dropped here; the first test that uses this
// function checks those bytes itself.
Session readySession() {
  Session session;
  session.start();
  feed(session, {Ser2netOpening, Ser2netAnswers});
  return session;
}

} // namespace

class TelnetTest : public QObject {
  Q_OBJECT

private slots:
  void theClientOffersBinarySuppressGoAheadAndComPort() {
    Session session;
    // Three WILL (fb) for the client's own side, then two DO (fd) for the server's. These offers
    // are why the server's matching DO and WILL need no further answer later.
    QCOMPARE(session.start(), hex("fffb00"
                                  "fffb03"
                                  "fffb2c"
                                  "fffd00"
                                  "fffd03"));
    QCOMPARE(session.state(), Session::State::Negotiating);
  }

  // ser2net's opening, cut anywhere: the same answer, the settings asked once, and ready once
  // every setting is confirmed.
  void ser2netsOpeningIsAnsweredAndTheSettingsConfirmed() {
    // The 21 bytes of opening and 38 of answers give 60 splits, so the cut also falls inside
    // verbs, option numbers and setting values.
    for (const QByteArrayList &split : everySplit(Ser2netOpening + Ser2netAnswers)) {
      Session session;
      session.start();
      const Out out = feed(session, split);
      // Only WILL ECHO draws a refusal. The other agreed options answer what start() offered, and
      // DONT ECHO asks for nothing that was on. A setting asked twice would show up here as extra
      // bytes.
      QCOMPARE(out.reply, AnswerToOpening);
      QCOMPARE(out.data, QByteArray());
      QCOMPARE(session.state(), Session::State::Ready);
    }
    const Session session = readySession();
    // The rate travels as four bytes, high byte first: 00 00 4b 00 is 75 * 256 = 19200. The other
    // settings are one byte each.
    QCOMPARE(session.answered(Setting::BaudRate), 19200u);
    QCOMPARE(session.answered(Setting::DataSize), 8u);
    QCOMPARE(session.answered(Setting::Parity), 1u);
    QCOMPARE(session.answered(Setting::StopSize), 1u);
    QCOMPARE(session.answered(Setting::Control), 1u);
  }

  void settingsNotYetAnsweredAreNamed() {
    Session session;
    session.start();
    // Settings are named in the order they are asked, so with none answered it is the baud rate.
    // Once the rate and data size are confirmed below, parity is the first one left.
    QCOMPARE(session.unconfirmed(), std::optional<Setting>(Setting::BaudRate));
    feed(session, {Ser2netOpening, hex("fffa2c6500004b00fff0fffa2c6608fff0")});
    QCOMPARE(session.state(), Session::State::Negotiating);
    QCOMPARE(session.unconfirmed(), std::optional<Setting>(Setting::Parity));
  }

  void answersAfterTheAgreement_data() {
    QTest::addColumn<QByteArrayList>("segments");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("plain data") << QByteArrayList{":R00\r"} << QByteArray(":R00\r") << QByteArray();
    QTest::newRow("doubled IAC is one FF") << QByteArrayList{hex("41ffff42")} << hex("41ff42") << QByteArray();
    // The first segment ends on an FF that could start a command or be half of a data byte. The
    // session must hold it back until the next byte decides.
    QTest::newRow("doubled IAC split") << QByteArrayList{hex("41ff"), hex("ff42")} << hex("41ff42") << QByteArray();
    QTest::newRow("FF at the very end") << QByteArrayList{hex("0dff"), hex("ff")} << hex("0dff") << QByteArray();
    // Outside binary mode a NUL after CR is padding and is removed. Here binary is agreed, so the
    // NUL is real data.
    QTest::newRow("NUL after CR kept in binary mode") << QByteArrayList{hex("0d00")} << hex("0d00") << QByteArray();
    QTest::newRow("unknown option asked of us")
        << QByteArrayList{hex("41fffd18"), hex("42")} << QByteArray("AB") << hex("fffc18");
    QTest::newRow("unknown option offered") << QByteArrayList{hex("fffb05")} << QByteArray() << hex("fffe05");
    QTest::newRow("verb split from its option")
        << QByteArrayList{hex("fffd"), hex("1f")} << QByteArray() << hex("fffc1f");
    // Answering a request for something already in force could set both ends replying to each
    // other without end.
    QTest::newRow("agreed option asked again: no answer")
        << QByteArrayList{hex("fffd00fffb03")} << QByteArray() << QByteArray();
    // The ffff inside is an escaped data byte, so the subnegotiation runs on to fff0 and only A
    // and B are data.
    QTest::newRow("unknown subnegotiation skipped")
        << QByteArrayList{hex("41fffa1801ffff02fff042")} << QByteArray("AB") << QByteArray();
    QTest::newRow("subnegotiation split")
        << QByteArrayList{hex("41fffa18"), hex("01ff"), hex("f042")} << QByteArray("AB") << QByteArray();
    // The Z after 500 bytes of filler shows that the session still finds the closing fff0 and
    // returns to plain data.
    QTest::newRow("overlong subnegotiation skipped")
        << QByteArrayList{hex("fffa2c6b") + QByteArray(500, 'x') + hex("fff0") + "Z"} << QByteArray("Z")
        << QByteArray();
    QTest::newRow("NOTIFY-LINESTATE ignored")
        << QByteArrayList{hex("fffa2c6a60fff0") + "A"} << QByteArray("A") << QByteArray();
    QTest::newRow("NOTIFY-MODEMSTATE ignored")
        << QByteArrayList{hex("fffa2c6bb0fff0") + "A"} << QByteArray("A") << QByteArray();
    QTest::newRow("NOTIFY-MODEMSTATE with an FF value")
        << QByteArrayList{hex("fffa2c6bffff"), hex("fff041")} << QByteArray("A") << QByteArray();
    // An empty signature message is a request and gets the client's name. With text in it, as in
    // the next row, it is the server's own name and gets no reply, or the two could go on asking.
    QTest::newRow("signature asked") << QByteArrayList{hex("fffa2c64fff0")} << QByteArray()
                                     << hex("fffa2c00") + "boardpanel" + hex("fff0");
    QTest::newRow("server's own signature read")
        << QByteArrayList{hex("fffa2c64") + "ser2net" + hex("fff0")} << QByteArray() << QByteArray();
    QTest::newRow("NOP and GA dropped") << QByteArrayList{hex("41fff1fff942")} << QByteArray("AB") << QByteArray();
    // An IAC followed by a verb ends the unfinished subnegotiation: DO 18 is still refused with
    // WONT, and the 41 after it is data again.
    QTest::newRow("subnegotiation without SE")
        << QByteArrayList{hex("fffa1801fffd1841")} << QByteArray("A") << hex("fffc18");
    // The rate here is 0xfa00 = 64000, not the 19200 asked, yet the session has to stay Ready
    // because every setting was already confirmed.
    QTest::newRow("a late answer to a setting changes nothing")
        << QByteArrayList{hex("fffa2c650000fa00fff0") + "A"} << QByteArray("A") << QByteArray();
  }

  void answersAfterTheAgreement() {
    QFETCH(QByteArrayList, segments);
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, reply);
    Session session = readySession();
    const Out out = feed(session, segments);
    QCOMPARE(out.data.toHex(' '), data.toHex(' '));
    QCOMPARE(out.reply.toHex(' '), reply.toHex(' '));
    QCOMPARE(session.state(), Session::State::Ready);
  }

  // When the option itself is refused, the last two columns are mere fillers and are not compared.
  void serversThatAreRefused_data() {
    QTest::addColumn<QByteArray>("server");
    QTest::addColumn<bool>("optionRefused");
    QTest::addColumn<int>("setting");
    QTest::addColumn<uint>("answered");
    QTest::newRow("another baud rate") << Ser2netOpening + hex("fffa2c6500002580fff0") << false
                                       << int(Setting::BaudRate) << 9600u;
    // The baud rate is confirmed first, so the refusal has to come from the data size of 7.
    QTest::newRow("another data size") << Ser2netOpening + hex("fffa2c6500004b00fff0fffa2c6607fff0") << false
                                       << int(Setting::DataSize) << 7u;
    QTest::newRow("even parity") << Ser2netOpening + hex("fffa2c6703fff0") << false << int(Setting::Parity) << 3u;
    QTest::newRow("two stop bits") << Ser2netOpening + hex("fffa2c6802fff0") << false << int(Setting::StopSize) << 2u;
    QTest::newRow("hardware flow control")
        << Ser2netOpening + hex("fffa2c6903fff0") << false << int(Setting::Control) << 3u;
    // The doubled FF counts as one byte: 00 00 ff ff 00 is read as 00 00 ff 00, which is 65280.
    QTest::newRow("baud rate with an FF byte")
        << Ser2netOpening + hex("fffa2c650000ffff00fff0") << false << int(Setting::BaudRate) << 0xff00u;
    QTest::newRow("COM-PORT-OPTION refused") << hex("fffe2c") << true << 0 << 0u;
    QTest::newRow("COM-PORT-OPTION given up later") << Ser2netOpening + hex("fffe2c") << true << 0 << 0u;
  }

  void serversThatAreRefused() {
    QFETCH(QByteArray, server);
    QFETCH(bool, optionRefused);
    QFETCH(int, setting);
    QFETCH(uint, answered);
    Session session;
    session.start();
    feed(session, {server});
    QCOMPARE(session.state(), Session::State::Refused);
    QCOMPARE(session.refusal().optionRefused, optionRefused);
    if (!optionRefused) {
      QCOMPARE(int(session.refusal().setting), setting);
      QCOMPARE(session.refusal().answered, answered);
      QCOMPARE(session.refusal().asked, session.asked(Setting(setting)));
    }
    // Nothing the server says later makes it ready.
    feed(session, {Ser2netAnswers});
    QCOMPARE(session.state(), Session::State::Refused);
  }

  // A server that is no Telnet server at all: its text is data, and it never becomes ready.
  void aPlainTcpServerIsNeverReady() {
    Session session;
    session.start();
    const Out out = feed(session, {"Port's device already in use\r\n"});
    // The text holds no FF, so all of it passes through, CR LF included, although binary mode was
    // never agreed.
    QCOMPARE(out.data, QByteArray("Port's device already in use\r\n"));
    QCOMPARE(session.state(), Session::State::Negotiating);
    QVERIFY(!session.comPortAgreed());
  }

  void dataGoingOut_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("agreed"); // binary agreed for the client's side
    QTest::addColumn<QByteArray>("notAgreed");
    // Without binary mode a bare CR must go out as CR NUL. The explicit length of 4 keeps that
    // NUL, which would otherwise end the string.
    QTest::newRow("a command") << QByteArray("*R\r") << QByteArray("*R\r") << QByteArray("*R\r\0", 4);
    QTest::newRow("IAC doubled") << hex("ff41ff") << hex("ffff41ffff") << hex("ffff41ffff");
    QTest::newRow("only IAC") << hex("ffff") << hex("ffffffff") << hex("ffffffff");
    QTest::newRow("empty") << QByteArray() << QByteArray() << QByteArray();
  }

  void dataGoingOut() {
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, agreed);
    QFETCH(QByteArray, notAgreed);
    // A ready session has binary agreed for its own side, while a newly made one has agreed
    // nothing. IAC is doubled in both cases.
    QCOMPARE(readySession().encode(data).toHex(' '), agreed.toHex(' '));
    QCOMPARE(Session().encode(data).toHex(' '), notAgreed.toHex(' '));
  }

  // What one end encodes, the other decodes unchanged, however it is cut.
  void encodedDataComesBackUnchanged() {
    // The bytes put FF, NUL and LF right after CR, and FF both single and paired, where escaping
    // and CR padding could be confused.
    const QByteArray data = hex("3a52ff0dff00ff0d000d0affff41");
    for (Session sender : {Session(), readySession()}) {
      for (const QByteArrayList &split : everySplit(sender.encode(data))) {
        Session receiver = readySession();
        // Both ends must be in the same mode: a binary receiver would keep the NUL that a sender
        // without binary adds after CR. The receiver is also made anew for each split, so nothing
        // held back carries over.
        if (sender.state() != Session::State::Ready)
          receiver = Session();
        QCOMPARE(feed(receiver, split).data.toHex(' '), data.toHex(' '));
      }
    }
  }

  void purgeAsksForTheReceiveBuffer() { QCOMPARE(Session::purgeReceiveBuffer(), hex("fffa2c0c01fff0")); }
};

// No application object is created, since the session is only handed bytes and needs neither an
// event loop nor a connection.
QTEST_APPLESS_MAIN(TelnetTest)
#include "test_telnet.moc"
