#pragma once
// The window's controls, built from the design table. The behaviour lives elsewhere;
// this only creates, places and dresses the widgets.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QPushButton>
#include <QString>
#include <QWidget>
#include <array>
#include <span>

#include "panel/ui/design_widgets.h"

// Every control of the window, in the design's names. Filled from the design table, whose rows
// each name their place here (panel/ui/design.cpp); it holds nothing but widget pointers, so
// the builder can tell a place that no row filled.
struct Form1Controls {
  std::array<ColourButton *, 16> Command1{};  // 0..7 input bits, 8..15 output bits (8 + k is bit k)
  ColourButton *Command2 = nullptr;           // Start
  ColourButton *Command3 = nullptr;           // Stop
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

  std::array<QLabel *, 2> Label1{};           // "HEX": 0 input port, 1 output port
  QLabel *Label2 = nullptr;                   // A/D value
  QLabel *Label3 = nullptr;                   // voltage
  std::array<QLabel *, 4> Label4{};           // "AD0" .. "AD3"
  QLabel *Label5 = nullptr;                   // "TX:"
  QLabel *Label6 = nullptr;                   // "RX:"
  QLabel *Label7 = nullptr;                   // the note's text
  QLabel *Label8 = nullptr;                   // the note's "注、"
  QLabel *Label9 = nullptr;                   // the port chooser's label
  QLabel *Label10 = nullptr;                  // frequency
  QLabel *Label11 = nullptr;                  // duty
  QLabel *Label12 = nullptr;                  // capture A
  QLabel *Label13 = nullptr;                  // capture B
  QLabel *Label14 = nullptr;                  // TCORB
  QLabel *Label15 = nullptr;                  // TCORA
};

namespace design {
struct ControlDesign;
}

// Creates every control of the design inside `form` (which becomes the fixed-size window),
// with places, captions, colours, fonts, accessible names and the focus order.
// Each widget's objectName is its design name, such as "Command1(8)" or "Text5(0)".
// A design that does not fill Form1Controls exactly, once each, stops the program with a
// message saying what is wrong.
Form1Controls buildForm1Controls(QWidget *form);

// The same from any table of rows: what is wrong with it, or empty when `controls` is whole.
QString buildForm1Controls(QWidget *form, std::span<const design::ControlDesign> rows, Form1Controls &controls);

// Puts `text` into the box only when it differs: the poll repeats most readings, and an
// identical setText would still lay the text out and repaint it.
void showText(QLineEdit *box, const QString &text);

// A box the panel writes again and again, such as TX and RX. The text last written is
// remembered, so writing the same text again does not even read the box, unless something
// else (typing, another writer) has changed the box since.
class BoxWriter : public QObject {
  Q_OBJECT

public:
  BoxWriter(QLineEdit *box, QObject *parent);
  void show(const QString &text);

private:
  QLineEdit *box_;
  QString shown_;
  bool current_ = false;  // the box shows exactly shown_
};
