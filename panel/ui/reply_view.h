#pragma once
// What the RX box shows of a reply. The reply itself, as SendCommand returns it, except that a
// byte the code page has no character for (U+001A from the decoder, which the box draws as
// nothing) shows as a mark the box's font can draw: U+FFFD, or '?' in a font without it. A
// reply whose line was too long to keep whole says so in front of what was kept.

#include <QObject>
#include <QString>

#include "panel/ui/form1_controls.h"

class QLineEdit;

class ReplyView : public QObject {
  Q_OBJECT

public:
  ReplyView(QLineEdit *box, QObject *parent);

  // For the reply that comes next: `droppedBytes` of its line were not kept.
  void noteCut(qsizetype droppedBytes);
  void show(const QString &reply);
  // A message of the panel's own (a port that cannot be used), shown as it stands.
  void showProblem(const QString &text);

private:
  QLineEdit *box_;
  BoxWriter writer_;
  qsizetype dropped_ = 0;
};
