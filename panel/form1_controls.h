#pragma once
// The window's controls, built from the design table. The behaviour lives elsewhere;
// this only creates, places and dresses the widgets.

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <array>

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

struct Form1Controls {
  std::array<QPushButton *, 16> Command1{};   // 0..7 input bits, 8..15 output bits (8 + k is bit k)
  QPushButton *Command2 = nullptr;            // Start
  QPushButton *Command3 = nullptr;            // Stop
  QPushButton *Command4 = nullptr;            // clock SET
  QPushButton *Command5 = nullptr;            // LCD show
  std::array<QLineEdit *, 2> Text1{};         // 0 input port hex, 1 output port hex
  std::array<QLineEdit *, 4> Text2{};         // A/D raw
  std::array<QLineEdit *, 4> Text3{};         // A/D volts
  std::array<QLineEdit *, 2> Text4{};         // LCD lines
  std::array<QLineEdit *, 2> Text5{};         // 0 date, 1 time
  QLineEdit *Text6 = nullptr;                 // TX
  QLineEdit *Text7 = nullptr;                 // RX
  QLineEdit *Text8 = nullptr;                 // white sample box of the note
  std::array<QLineEdit *, 2> Text9{};         // 0 TCORB, 1 TCORA
  std::array<QLineEdit *, 2> Text10{};        // capture A, capture B
  std::array<QLineEdit *, 2> Text11{};        // frequency, duty
  QComboBox *Combo1 = nullptr;                // port chooser

  std::array<DesignFrame *, 2> Frame1{};      // 0 input port, 1 output port
  DesignFrame *Frame2 = nullptr;              // A/D converter
  DesignFrame *Frame3 = nullptr;              // LCD
  DesignFrame *Frame4 = nullptr;              // clock
  DesignFrame *Frame5 = nullptr;              // PWM and capture
  DesignFrame *Frame6 = nullptr;              // communication monitor
};

// Creates every control of the design inside `form` (which becomes the fixed-size window),
// with places, captions, colours, fonts, accessible names and the focus order.
// Each widget's objectName is its design name, such as "Command1(8)" or "Text5(0)".
Form1Controls buildForm1Controls(QWidget *form);
