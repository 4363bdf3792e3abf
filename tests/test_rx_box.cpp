// What the real RX box shows of a reply that came over a pty: every byte that the code page has
// no character for is drawn, as a mark the box's font has; a line too long to keep whole says so.
// What the loop keeps of the reply (what the status display decodes) is the reply as it came.

#include <QFontInfo>
#include <QFontMetrics>
#include <QTest>

#include "link/io/line_settings.h"
#include "tests/support/panel_driver.h"
#include "tests/support/pty_peer.h"

namespace {

constexpr QChar Undecodable(0x1A);

// The box drawn into an image: the pixels that are not the background.
int inkIn(QLineEdit *box) {
  const QImage image = box->grab().toImage();
  const QRgb background = image.pixel(image.width() - 4, image.height() / 2);
  int ink = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 4; x < image.width() - 4; ++x)
      ink += image.pixel(x, y) != background;
  return ink;
}

} // namespace

class RxBoxTest : public QObject {
  Q_OBJECT

  // Answers every command with `reply`, Start pressed until the first answer is shown.
  static void pollOnce(PanelDriver &panel, PtyPeer &peer, const QByteArray &reply) {
    peer.setResponder([reply](const QByteArray &) { return QList<Piece>{{0, reply}}; });
    panel.choosePort(peer.device());
    panel.once(0, [&] { return !peer.commands().isEmpty() && !panel.form.state().LastReply.isEmpty(); },
               [&] { panel.form.controls().Command3->click(); });
    panel.pressStart();
  }

private slots:
  void undecodableBytesAreShownVisibly_data() {
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("undecodable");
    QTest::newRow("80") << QByteArray("A\x80Z\r") << 1;
    QTest::newRow("A0") << QByteArray("A\xA0Z\r") << 1;
    QTest::newRow("FD FE FF") << QByteArray("A\xFD\xFE\xFFZ\r") << 3;
    QTest::newRow("a lead byte cut by the CR") << QByteArray("AZ\x82\r") << 1;
    QTest::newRow("in a status reply") << QByteArray(":R 05 A3 0000 \x80\x80 0000 0000 0000 0000 261224 130405\r") << 2;
  }

  void undecodableBytesAreShownVisibly() {
    QFETCH(QByteArray, reply);
    QFETCH(int, undecodable);
    PtyPeer peer;
    QVERIFY(peer.isValid());
    PanelDriver panel;
    pollOnce(panel, peer, reply);

    const QString kept = panel.form.state().LastReply;
    QCOMPARE(kept.count(Undecodable), undecodable);  // the decoder's text, as before
    QLineEdit *rx = panel.form.controls().Text7;
    const QString shown = panel.rx();
    QVERIFY2(!shown.contains(Undecodable), qPrintable(shown));
    // The mark is U+FFFD where the box's font can draw it, else '?'. The designed MS Gothic
    // stands as IPA Gothic here, which has no U+FFFD of its own; Qt draws it from a fallback face.
    const QFontMetrics metrics(rx->font());
    const QChar mark = metrics.inFontUcs4(QChar::ReplacementCharacter) ? QChar(QChar::ReplacementCharacter) : QChar(u'?');
    QCOMPARE(shown, QString(kept).replace(Undecodable, mark));
    QVERIFY2(metrics.inFontUcs4(mark.unicode()), qPrintable(QFontInfo(rx->font()).family()));

    // Drawn: the box shows more ink than it does with the marks taken out.
    const int withMarks = inkIn(rx);
    rx->setText(QString(shown).remove(mark));
    QVERIFY2(withMarks > inkIn(rx), qPrintable(QStringLiteral("%1 pixels with the marks").arg(withMarks)));
  }

  void aLineTooLongToKeepSaysSo() {
    PtyPeer peer;
    QVERIFY(peer.isValid());
    PanelDriver panel;
    pollOnce(panel, peer, QByteArray(line::LongestReply, 'x') + QByteArray(1000, 'y') + "\r");

    QCOMPARE(panel.form.state().LastReply, QString(line::LongestReply, u'x') + u'\r');
    const QString note = QStringLiteral("(1000 bytes of this reply were dropped: it is longer than 65536 bytes) ");
    QVERIFY2(panel.rx().startsWith(note), qPrintable(panel.rx().left(200)));
    QCOMPARE(panel.rx().mid(note.size()), panel.form.state().LastReply);
  }

  // The note is for the one reply that was cut: the next one shows as it came.
  void theNoteGoesWithItsReply() {
    PtyPeer peer;
    QVERIFY(peer.isValid());
    PanelDriver panel;
    int answers = 0;
    peer.setResponder([&](const QByteArray &) {
      ++answers;
      return QList<Piece>{{0, answers == 1 ? QByteArray(line::LongestReply + 10, 'x') + "\r" : QByteArray("ok\r")}};
    });
    panel.choosePort(peer.device());
    panel.once(0, [&] { return answers >= 2 && panel.form.state().LastReply == "ok\r"; },
               [&] { panel.form.controls().Command3->click(); });
    panel.pressStart();
    QCOMPARE(panel.rx(), QStringLiteral("ok\r"));
  }
};

QTEST_MAIN(RxBoxTest)
#include "test_rx_box.moc"
