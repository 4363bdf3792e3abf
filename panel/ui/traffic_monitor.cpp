/*
 * Stamps each command and reply with the time since the monitor was made, adds it to the ring, and
 * hands the same line to the file and the window if they are there. The window is made on the
 * first request and reads the ring itself, so it also shows lines that came before it.
 */
#include "panel/ui/traffic_monitor.h"

#include "link/protocol/protocol.h"
#include "panel/ui/window_placement.h"

TrafficMonitor::TrafficMonitor(QWidget *window) : QObject(window), window_(window), logAction_(tr("Traffic Log")) {
  clock_.start();
  logAction_.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
  logAction_.setShortcutContext(Qt::WindowShortcut);
  window_->addAction(&logAction_);
  connect(&logAction_, &QAction::triggered, this, &TrafficMonitor::showWindow);
  connect(&file_, &TrafficLogFile::failed, this, &TrafficMonitor::showFailure);
}

// The panel's window is the parent and may have deleted the log's window already; the QPointer is
// then null and delete does nothing.
TrafficMonitor::~TrafficMonitor() {
  // The window shows the ring kept here: it goes first.
  delete logWindow_.data();
}

void TrafficMonitor::commandSent(const QString &command, const QByteArray &bytes) {
  // A reply does not say which command it answers, so it takes the mark of the last one sent.
  polling_ = command == protocol::statusRequest();
  add(TrafficLine::Direction::Sent, command, bytes, polling_);
}

void TrafficMonitor::replyReceived(const QString &reply, const QByteArray &bytes) {
  add(TrafficLine::Direction::Received, reply, bytes, polling_);
}

void TrafficMonitor::add(TrafficLine::Direction direction, const QString &text, const QByteArray &bytes, bool poll) {
  const TrafficLine &line = log_.add(clock_.elapsed(), direction, text, bytes, poll);
  if (file_.writing())
    file_.write(line);
  if (logWindow_)
    logWindow_->lineAdded();
}

bool TrafficMonitor::startFile(const QString &path) { return file_.start(path); }

void TrafficMonitor::showWindow() {
  if (!logWindow_) {
    logWindow_ = new TrafficLogWindow(log_, window_);
    // The shortcut works per window, so this one needs the action too.
    logWindow_->addAction(&logAction_);
    placeBeside(logWindow_, window_);
  }
  logWindow_->show();
  logWindow_->raise();
  logWindow_->activateWindow();
}

void TrafficMonitor::showFailure(const QString &text) {
  // Closing deletes the earlier box, so failures do not pile up on the screen.
  if (message_)
    message_->close();
  auto *box = new QMessageBox(QMessageBox::Warning, tr("Traffic Log"), text, QMessageBox::Ok, window_);
  box->setAttribute(Qt::WA_DeleteOnClose);
  // Not modal: the polling and the window go on while it is shown.
  box->setWindowModality(Qt::NonModal);
  box->show();
  message_ = box;
}
