#include "panel/ui/form1.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDateTime>

#include "panel/ui/about_box.h"
#include "panel/ui/composers.h"
#include "panel/ui/keyboard.h"
#include "panel/ui/reply_view.h"

Form1::Form1(QWidget *parent) : QWidget(parent) {
  controls_ = buildForm1Controls(this);
  keyboard::enable(this, controls_);
  ShowInputBits(state_, controls_);   // the bits start off: say so to a screen reader too
  ShowOutputBits(state_, controls_);
  display_ = new StatusDisplay(state_, controls_, this);
  plotAndRecord_ = new PlotAndRecord(this);
  connectHandlers();
  connectLoop();
  fillClockFromComputer();
}

void Form1::publishTo(publish::MqttPublisher &publisher) {
  connect(&loop_, &PollingLoop::statusDecoded, &publisher, &publish::MqttPublisher::publishReading);
  connect(&loop_, &PollingLoop::pollingStarted, &publisher, [&publisher] { publisher.setPolling(true); });
  connect(&loop_, &PollingLoop::pollingStopped, &publisher, [&publisher] { publisher.setPolling(false); });
  plotAndRecord_->showPublisher(publisher);
}

void Form1::connectHandlers() {
  const Form1Controls &c = controls_;
  for (int i = 0; i < 16; ++i)
    connect(c.Command1[i], &QPushButton::clicked, this, [this, i] { toggleOutputBit(state_, controls_, i); });
  connect(c.Command2, &QPushButton::clicked, this, &Form1::onStartClicked);
  connect(c.Command3, &QPushButton::clicked, this, [this] { loop_.stop(); });
  connect(c.Command4, &QPushButton::clicked, this, [this] { composeClockSet(state_, controls_); });
  connect(c.Command5, &QPushButton::clicked, this, [this] { composeLcdText(state_, controls_); });
  for (QLineEdit *box : c.Text5)
    connect(box, &QLineEdit::textChanged, this, [this] { state_.ClockEdited = true; });
  for (int i = 0; i < 2; ++i)
    connect(c.Text9[i], &QLineEdit::textChanged, this, [this, i] { composeTimerConstant(state_, controls_, i); });
}

// What the loop reports. The status display is connected first, so a reading is shown before
// the plot and the recording take it.
void Form1::connectLoop() {
  connect(&loop_, &PollingLoop::statusDecoded, display_, &StatusDisplay::show);
  connect(&loop_, &PollingLoop::statusDecoded, plotAndRecord_, &PlotAndRecord::addReading);
  connect(&loop_, &PollingLoop::pollingStarted, this, [this] { controls_.Command2->setEnabled(false); });
  connect(&loop_, &PollingLoop::pollingStopped, this, [this] { controls_.Command2->setEnabled(true); });
  // The communication monitor: TX shows the last command sent, RX the last reply or a problem.
  auto *tx = new BoxWriter(controls_.Text6, this);
  auto *rx = new ReplyView(controls_.Text7, this);
  connect(&loop_, &PollingLoop::commandSent, tx, &BoxWriter::show);
  connect(&loop_, &PollingLoop::replyCut, rx, &ReplyView::noteCut);
  connect(&loop_, &PollingLoop::replyReceived, rx, &ReplyView::show);
  connect(&loop_, &PollingLoop::problem, rx, &ReplyView::showProblem);
  // Every line both ways, with its bytes, into the traffic log.
  traffic_ = new TrafficMonitor(this);
  connect(&loop_, &PollingLoop::commandSent, traffic_, &TrafficMonitor::commandSent);
  connect(&loop_, &PollingLoop::replyReceived, traffic_, &TrafficMonitor::replyReceived);
  plotAndRecord_->addMenuEntries({&traffic_->logAction(), about::makeAction(this)});
}

void Form1::fillClockFromComputer() {
  const QDateTime now = QDateTime::currentDateTime();
  controls_.Text5[0]->setText(now.toString(QStringLiteral("yyyy-MM-dd")));
  controls_.Text5[1]->setText(now.toString(QStringLiteral("HH:mm:ss")));
}

void Form1::onStartClicked() {
  loop_.start(controls_.Combo1->currentText());
  if (closeWhenIdle_)
    close();
}

void Form1::closeEvent(QCloseEvent *event) {
  if (loop_.polling()) {
    // The loop runs below this handler: let it end and close the port first.
    closeWhenIdle_ = true;
    loop_.cancel();
    event->ignore();
    return;
  }
  event->accept();
}

void Form1::contextMenuEvent(QContextMenuEvent *event) {
  // Reached from the window's background, its frames and every control without a menu of its own.
  plotAndRecord_->showMenu(event->globalPos());
}
