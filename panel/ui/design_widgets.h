#pragma once
// The widgets that draw the design where Qt's own would not: buttons that show their colour
// exactly, the design's frames, and its sunken text boxes.

#include <QColor>
#include <QFont>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QString>

// A push button that shows its colour exactly, whatever the style: it paints its own face, a
// darker edge, a pressed shade and a focus ring, with a caption in black or white, whichever
// reads better. A new colour costs one repaint (the bit buttons change every poll cycle).
class ColourButton : public QPushButton {
  Q_OBJECT

public:
  ColourButton(const QString &caption, QWidget *parent = nullptr);
  void setColour(const QColor &colour);
  QColor colour() const { return colour_; }
  // For a button that shows a bit: whether it is set. A screen reader hears it as the
  // button's checked state, and is told when it changes.
  void setBitSet(bool set);
  bool bitSet() const { return bitSet_; }

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  QColor colour_;
  bool bitSet_ = false;
};

// A frame of the design: filled edge to edge with its colour, an etched border, and its caption
// (in the frame's own font) drawn over the top edge. The frame's font is the caption's; every
// control inside carries its own font. Children are placed by hand from the frame's outer
// top-left, so the group box's contents margins play no part.
class DesignFrame : public QGroupBox {
  Q_OBJECT

public:
  DesignFrame(const QString &caption, const QColor &fill, QWidget *parent = nullptr);
  QColor fillColour() const { return fill_; }
  // Where the caption is drawn, background included.
  QRect captionRect() const;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  QColor fill_;
};

// A text box with the classic sunken two-pixel edge drawn over its outermost pixels, so the text
// gets the whole inside of the box (the narrow number boxes need every pixel of it). The edge
// is drawn last, so text that does not fit never paints over it. The inner ring turns the
// highlight colour while the box has the focus.
//
// A box that shows one of the board's values may draw a value wider than the box (such as
// "-0.005" in a volts box, whose face is wider than the designed one) a little narrower rather
// than lose its sign or its last digit. Other boxes keep the designed font and scroll their
// text as a line edit does.
class DesignBox : public QLineEdit {
  Q_OBJECT

public:
  enum class Fit { Scroll, Condense };

  explicit DesignBox(QWidget *parent = nullptr);

  void setDesignFont(const QFont &font);
  void setFit(Fit fit);

  // Whether the box shows its whole text, in the font it draws it with now.
  bool showsWholeText() const;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  void condenseToFit();

  QFont designFont_;
  Fit fit_ = Fit::Scroll;
  bool condensedWhole_ = true;  // a condensing box: its text, narrowed, fits
};
