/*
 * Builds labels and squares once from the design table, then rewrites them from each reply. The
 * constructor picks the label rows by role and keeps each label under its control name; show()
 * decodes the reply and finds the labels again by those names. The widgets are children of the
 * given window, which deletes them, so show() may be called only while that window lives.
 */
#pragma once
// The panel's readings in plain Qt widgets, for the showing reference (qt_client.cpp built with
// BENCH_QT_SHOW): a QLabel for each box the panel writes, at the box's place, size and font, and
// a plain coloured square for each bit. Each reply writes every text, as a plain program would;
// QLabel itself skips a text it already shows.

#include <QLabel>
#include <QWidget>
#include <array>
#include <vector>

#include "panel/core/number_format.h"
#include "panel/core/status_decoder.h"
#include "panel/ui/design.h"

class ShownReadings {
public:
  explicit ShownReadings(QWidget *window) {
    design::installFontSubstitutes();
    for (const design::ControlDesign &row : design::controls()) {
      if (row.role != design::Role::Reading && row.role != design::Role::Clock && row.role != design::Role::Monitor)
        continue;
      auto *label = new QLabel(window);
      label->setGeometry(QRect(origin(row) + QPoint(design::px(row.left), design::px(row.top)),
                               QSize(design::px(row.width), design::px(row.height))));
      label->setFont(design::font(row.font));
      label->setAutoFillBackground(true);
      label->setAlignment(row.align == design::Align::Right ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
      boxes_.push_back({row.name(), label});
    }
    // Squares 0 to 7 stand for the input port's bits and 8 to 15 for the output port's, the order
    // show() relies on.
    for (int k = 0; k < 16; ++k) {
      const design::ControlDesign &row = named(QStringLiteral("Command1(%1)").arg(k));
      auto *bit = new QWidget(window);
      bit->setGeometry(QRect(origin(row) + QPoint(design::px(row.left), design::px(row.top)),
                             QSize(design::px(row.width), design::px(row.height))));
      // Without this a plain child widget would not paint its Window colour.
      bit->setAutoFillBackground(true);
      bits_[k] = bit;
    }
  }

  // The raw command and reply are written before decoding, so a reply that fails to decode still
  // appears while the readings, clock and squares keep their last values.
  void show(const QString &command, const QString &reply) {
    set("Text6", command);
    set("Text7", reply);
    const std::optional<StatusReading> r = decodeStatus(reply);
    if (!r)
      return;
    set("Text1(1)", r->outputHex);
    set("Text1(0)", r->inputHex);
    set("Text10(0)", numfmt::integer(r->captureA));
    set("Text10(1)", numfmt::integer(r->captureB));
    set("Text11(0)", frequencyText(r->captureA));
    set("Text11(1)", dutyText(r->captureA, r->captureB));
    for (int k = 0; k < 4; ++k) {
      set(QStringLiteral("Text2(%1)").arg(k), numfmt::integer(r->ad[k]));
      set(QStringLiteral("Text3(%1)").arg(k), voltsText(r->ad[k]));
    }
    set("Text5(0)", r->date);
    set("Text5(1)", r->time);
    // Bit k goes to square k: an input port of 5 turns squares 0 and 2 light blue and the other
    // six the button colour.
    for (int k = 0; k < 8; ++k) {
      colour(bits_[k], (r->inputPort >> k) & 1 ? design::LightBlue : design::buttonFace());
      colour(bits_[8 + k], (r->outputPort >> k) & 1 ? design::LightRed : design::buttonFace());
    }
  }

private:
  // An unknown name gives the first row, so the table must not be empty.
  static const design::ControlDesign &named(const QString &name) {
    for (const design::ControlDesign &row : design::controls())
      if (row.name() == name)
        return row;
    return design::controls().front();
  }
  // A frame's children are placed from the frame's own top-left.
  static QPoint origin(const design::ControlDesign &row) {
    if (row.container.isEmpty())
      return {};
    const design::ControlDesign &frame = named(row.container.name());
    return {design::px(frame.left), design::px(frame.top)};
  }
  // A name that has no label is ignored.
  void set(const QString &name, const QString &text) {
    for (const auto &[boxName, label] : boxes_)
      if (boxName == name) {
        label->setText(text);
        return;
      }
  }
  static void colour(QWidget *bit, const QColor &colour) {
    // Setting a palette makes Qt update the widget, so a bit that has not changed is left alone.
    if (bit->palette().color(QPalette::Window) == colour)
      return;
    QPalette palette = bit->palette();
    palette.setColor(QPalette::Window, colour);
    bit->setPalette(palette);
  }

  std::vector<std::pair<QString, QLabel *>> boxes_;
  std::array<QWidget *, 16> bits_{};
};
