#pragma once
// The port chooser: the design's editable drop-down, whose list also holds the serial ports found
// on the machine. The list is read again each time it drops down, so an adapter plugged in after
// start shows up and a pulled one goes; the designed entries always stay first, in their order.

#include <QComboBox>
#include <QList>
#include <functional>

#include "link/ports/port_list.h"

class QAccessibleInterface;

class PortChooser : public QComboBox {
  Q_OBJECT

public:
  using PortFinder = std::function<QList<portlist::FoundPort>()>;

  explicit PortChooser(QWidget *parent = nullptr);

  // Where found ports come from (the system's list unless a test says otherwise), and the /dev
  // tree whose serial/by-id names stand for them.
  void setPortFinder(PortFinder finder, QString devRoot = QStringLiteral("/dev"));

  // Reads the found ports again; the text in the box stays as it is.
  void refreshList();

  void showPopup() override;

private:
  void widenListToShow();

  PortFinder finder_;
  QString devRoot_;
  QStringList designed_;
};

// What a screen reader is told of the chooser (accessibility::install() offers it).
QAccessibleInterface *portChooserAccessible(PortChooser *chooser);
