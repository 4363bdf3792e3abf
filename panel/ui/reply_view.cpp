#include "panel/ui/reply_view.h"

#include <QFontMetrics>
#include <QLineEdit>

#include "link/io/line_settings.h"

namespace {

constexpr QChar Undecodable(0x1A);  // what codepage::decode gives for a byte it cannot read

// The mark for an undecodable byte in `box`'s font (with the faces Qt falls back on for it).
QChar markFor(const QLineEdit *box) {
  return QFontMetrics(box->font()).inFontUcs4(QChar::ReplacementCharacter) ? QChar(QChar::ReplacementCharacter)
                                                                            : QChar(u'?');
}

} // namespace

ReplyView::ReplyView(QLineEdit *box, QObject *parent) : QObject(parent), box_(box), writer_(box, this) {
  // A line edit cuts what it is given at 32767 characters; the longest reply kept, what came
  // after its CR and the note in front must all show.
  box_->setMaxLength(2 * line::LongestReply);
}

void ReplyView::noteCut(qsizetype droppedBytes) { dropped_ = droppedBytes; }

void ReplyView::show(const QString &reply) {
  QString shown = reply;
  if (shown.contains(Undecodable))
    shown.replace(Undecodable, markFor(box_));
  if (dropped_ > 0) {
    shown = tr("(%1 bytes of this reply were dropped: it is longer than %2 bytes) %3")
                .arg(dropped_)
                .arg(line::LongestReply)
                .arg(shown);
    dropped_ = 0;
  }
  writer_.show(shown);
}

void ReplyView::showProblem(const QString &text) {
  dropped_ = 0;
  writer_.show(text);
}
